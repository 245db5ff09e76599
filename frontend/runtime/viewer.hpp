#pragma once
// Showing a file to the user in an outside viewer or editor. The platform layer provides the
// real one (the user's own editor, started with the file as one argument); tests a fake.

#include <string>
#include <vector>

namespace vb {

class Viewer {
  public:
    virtual ~Viewer() = default;
    // Starts the viewer on the file without waiting; false when no viewer could be started.
    virtual bool show(const std::string& path) = 0;
};

Viewer& viewer();
// Installs another viewer (nullptr returns to the default, which refuses); returns the old one.
Viewer* setViewer(Viewer* v);

// Records the files it was asked to show.
class RecordingViewer : public Viewer {
  public:
    bool show(const std::string& path) override {
        shown.push_back(path);
        return answer;
    }
    std::vector<std::string> shown;
    bool answer = true;
};

}  // namespace vb

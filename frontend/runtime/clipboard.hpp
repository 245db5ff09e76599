#pragma once
// The clipboard as the windows see it: text (tables are tab- and LF-separated) and pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace vb {

// A picture in plain pixels (0xAARRGGBB, rows from the top), so that no Qt type crosses here.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual std::string getText() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setPicture(const Picture& picture) = 0;
};

// The clipboard in use; without an installed one, a process-local memory clipboard.
Clipboard& clipboard();
// Installs another (nullptr returns to the memory one); returns the previous one.
Clipboard* setClipboard(Clipboard* c);

// A clipboard kept in memory: the default and the tests' fake.
class MemoryClipboard : public Clipboard {
  public:
    void clear() override {
        text_.clear();
        picture_ = Picture{};
    }
    std::string getText() override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void setPicture(const Picture& picture) override { picture_ = picture; }
    const Picture& picture() const { return picture_; }

  private:
    std::string text_;
    Picture picture_;
};

}  // namespace vb

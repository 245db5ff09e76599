#pragma once
// Records, while it lives, each time a window of the given name is shown or hidden on the
// screen, in order: for windows that code shows and takes away again before a test can look.

#include <memory>
#include <string>
#include <vector>

namespace forms::testkit {

class WindowWatch {
  public:
    explicit WindowWatch(std::string formName);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // "shown" and "hidden", in the order they happened.
    const std::vector<std::string>& events() const;

  private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace forms::testkit

#pragma once
// Small shared vocabulary of the forms layer: events, errors, colours and constants.
// Kept free of Qt so that window classes can include it cheaply.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "frontend/runtime/dialogs.hpp"

namespace forms {

namespace detail {
// How many event handlers are running; unloaded forms are destroyed only at zero.
inline int handlerDepth = 0;
struct HandlerScope {
    HandlerScope() { ++handlerDepth; }
    ~HandlerScope() { --handlerDepth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};
}  // namespace detail

// One handler per event, as a window has one procedure per control event. Reference
// arguments (KeyAscii, Cancel) let the handler change the caller's value.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    Event() = default;
    Event& operator=(Handler h) {
        handler_ = std::move(h);
        return *this;
    }
    void operator()(Args... args) const {
        if (!handler_) return;
        detail::HandlerScope scope;
        handler_(args...);
    }
    explicit operator bool() const { return static_cast<bool>(handler_); }

  private:
    Handler handler_;
};

// A trappable run-time error with its number (482 printer error, 32755 cancel, 340 missing
// control array element, 5 invalid call).
class VbError : public std::runtime_error {
  public:
    VbError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

  private:
    int number_;
};

inline constexpr int errInvalidCall = 5;
inline constexpr int errMissingElement = 340;
inline constexpr int errPrinter = 482;
inline constexpr int errCancel = 32755;

// Colours are &HBBGGRR values; the high bit marks a system colour index.
using Color = std::int32_t;
inline constexpr Color RGB(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr Color vbBlack = 0x000000;
inline constexpr Color vbRed = 0x0000FF;
inline constexpr Color vbGreen = 0x00FF00;
inline constexpr Color vbYellow = 0x00FFFF;
inline constexpr Color vbBlue = 0xFF0000;
inline constexpr Color vbMagenta = 0xFF00FF;
inline constexpr Color vbCyan = 0xFFFF00;
inline constexpr Color vbWhite = 0xFFFFFF;
inline constexpr Color vbButtonFace = static_cast<Color>(0x8000000F);
inline constexpr Color vbWindowBackground = static_cast<Color>(0x80000005);
inline constexpr Color vbWindowText = static_cast<Color>(0x80000008);
inline constexpr Color vbButtonText = static_cast<Color>(0x80000012);
inline constexpr Color vbHighlight = static_cast<Color>(0x8000000D);

// Booleans of stored values are -1 and 0.
inline constexpr int vbTrue = -1;
inline constexpr int vbFalse = 0;

// Check box values.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// Mouse buttons and shift state as bit sets.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

// Why a form is being unloaded.
inline constexpr int vbFormControlMenu = 0;  // the close box
inline constexpr int vbFormCode = 1;         // Unload from code
inline constexpr int vbFormMDIForm = 5;      // the MDI frame is closing

// Window states.
inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;

// Mouse pointers.
inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbCrosshair = 2;
inline constexpr int vbIbeam = 3;
inline constexpr int vbSizeAll = 5;
inline constexpr int vbSizeNESW = 6;
inline constexpr int vbSizeNS = 7;
inline constexpr int vbSizeNWSE = 8;
inline constexpr int vbSizeWE = 9;
inline constexpr int vbUpArrow = 10;
inline constexpr int vbHourglass = 11;
inline constexpr int vbNoDrop = 12;

// Message boxes: button sets, icons, default button and answers, as the run-time kit
// defines them.
using vb::vbAbort;
using vb::vbAbortRetryIgnore;
using vb::vbCancel;
using vb::vbCritical;
using vb::vbDefaultButton1;
using vb::vbDefaultButton2;
using vb::vbDefaultButton3;
using vb::vbExclamation;
using vb::vbIgnore;
using vb::vbInformation;
using vb::vbNo;
using vb::vbOK;
using vb::vbOKCancel;
using vb::vbOKOnly;
using vb::vbQuestion;
using vb::vbRetry;
using vb::vbRetryCancel;
using vb::vbYes;
using vb::vbYesNo;
using vb::vbYesNoCancel;

// Screen resolution the twips geometry assumes.
inline constexpr int TwipsPerPixel = 15;

}  // namespace forms

#pragma once
// The charge dialog's work without its window: what it shows for the association selected in
// the main window, and its OK, which puts one charge into the three places that hold it (the
// main window's charge list, the sample's spectrum record and the spectra viewer's record).

#include <string>

namespace Mod::ChargeDialog {

struct Shown {
    bool selected = false;  // an association is selected in List3
    std::string heading;    // "Charge for " + the association line
    std::string charge;     // its charge as short number text ("" without a record)
};
// What the dialog shows when it loads.
Shown Load();

enum class Stored {
    Done,         // the three places hold the charge, the batch is marked unsaved
    NoSelection,  // no association in List3 or no charge in List5 selected: nothing done
    NotNumber,    // the text is no number: nothing done
    NoRecord,     // the sample or the viewer holds no record at that place: nothing done
};
// OK: text must read completely as a number (blanks around it allowed). The open spectra
// viewer is refreshed after a store.
Stored Store(const std::string& text);

// The box for a refused text.
std::string NotNumberMessage(const std::string& text);

}  // namespace Mod::ChargeDialog

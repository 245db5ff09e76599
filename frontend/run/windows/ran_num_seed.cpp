// The seed window: no seed file (the engine's built-in seeds), random seeds or two given
// seeds, written to or deleted from ISEED of the data directory only by "Save".

#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/seed_file.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace {

// Shows the seeds a run will use and lets the user pick or type others. Form_Load reads the seed
// file into seeds_, checks the matching option and records both as the opened state, which
// HasUnsavedEdits compares later. Option1_Click, Text1_Change and readNamed then keep seeds_, the
// two seed boxes and the options in step, and Command1_Click writes or deletes the file from that
// state. The enabled flag of a control doubles as a guard: the handlers ignore disabled options
// and seed boxes, so code disables a control before setting it and enables it afterwards.
const char* const kSeedError = "Random Number Seed error";

}  // namespace

RanNumSeed::RanNumSeed() : Form("RanNumSeed", true) {
    setCaption("Random Number Seed");
    Move(0, 0, 5055, 2900);
    // The inner lambda holds a reference to the array element itself, so one handler serves each
    // index, and the element must stay alive and in place while the handler is set.
    Option1.onLoad([this](forms::OptionButton& o) {
        o.Click = [this, &o] { Option1_Click(o.Index()); };
    });
    Text1.onLoad([this](forms::TextBox& t) { t.Change = [this, &t] { Text1_Change(t.Index()); }; });
    // The handler takes no index: a click on "Seed1" or "Seed2" also opens the file named in the
    // third box at that moment.
    Label1.onLoad([this](forms::Label& l) {
        l.Click = [this] { Mod::OpenInNotepad(Text1(2).Text()); };
    });
    Command1.onLoad([this](forms::CommandButton& b) {
        b.Click = [this, &b] { Command1_Click(b.Index()); };
    });
    const char* options[] = {"Default", "Random", "Custom"};
    const char* tips[] = {"File ISEED in current directory is deleted",
                          "File ISEED in current directory is written with zeros ",
                          "File ISEED in current directory is written with given values"};
    // The index is cast to and from Mod::SeedOption elsewhere, so the order of these captions must
    // follow that enum.
    for (int i = 0; i < 3; ++i) {
        forms::OptionButton& o = Option1.add(i);
        o.setCaption(options[i]);
        o.setToolTipText(tips[i]);
        o.Move(120, 120 + 360 * i, 1300, 300);
    }
    const char* labels[] = {"Seed1", "Seed2", "File"};
    for (int i = 0; i < 3; ++i) {
        forms::Label& l = Label1.add(i);
        l.setCaption(labels[i]);
        l.Move(1600, 150 + 400 * i, 700, 285);
        forms::TextBox& t = Text1.add(i);
        t.Move(2350, 120 + 400 * i, 2400, 315);
    }
    Text1(2).setText("ISEED");
    const char* buttons[] = {"Help", "Cancel", "Save", "SaveAs...", "Load"};
    for (int i = 0; i < 5; ++i) {
        forms::CommandButton& b = Command1.add(i);
        b.setCaption(buttons[i]);
        // The fifth button starts at 120 + 960 * 4 = 4080 and ends at 4980, just inside the form's
        // width of 5055.
        b.Move(120 + 960 * i, 1500, 900, 400);
    }
    Command1(1).setCancel(true);
    Command1(4).setDefault(true);
    Load = [this] { Form_Load(); };
}

void RanNumSeed::Form_Load() {
    custom_ = false;
    for (int i = 0; i < 3; ++i) {
        // Disabled first, so that a click event raised by a value set during loading can't reach
        // the seeds through Option1_Click.
        Option1(i).setEnabled(false);
        Option1(i).setValue(false);
    }
    setCaption("Random Number Seed");
    bool haveFile = false;
    bool unreadable = false;
    const std::string found = Mod::FindSeedFile();
    if (!found.empty()) {
        // Read into a local, so that a failed read leaves seeds_ as it was.
        Mod::Seeds read{};
        if (Mod::ReadSeeds(found, read)) {
            haveFile = true;
            seeds_ = read;
            const Mod::SeedOption option = Mod::OptionOfSeeds(read);
            custom_ = option == Mod::SeedOption::Custom;
            Option1(static_cast<int>(option)).setValue(true);
        } else if (vb::MsgBox("iseed is wrong format.  Delete?", vb::vbYesNo,
                              "Random Number Seed file error") == vb::vbYes) {
            // haveFile stays false here, so loading goes on as if no file had been found and shows
            // "Default".
            platform::deleteFile(found);
        } else {
            unreadable = true;
        }
    }
    if (unreadable) {
        // The file stays, and with it the engine's stop on it: no option stands for that, so
        // none is shown and "Save" leaves the file alone until the user chooses one.
        setCaption("ISEED unreadable: engine stops");
        for (int k = 0; k < 2; ++k) {
            Text1(k).setEnabled(false);
            Text1(k).setText("");
        }
        for (int i = 0; i < 3; ++i) Option1(i).setEnabled(true);
        // No option is checked at this point, so this stores -1, and choosing any option
        // afterwards counts as an unsaved edit.
        openedOption_ = checked();
        openedSeeds_ = seeds_;
        return;
    }
    if (!haveFile) {
        seeds_ = Mod::kDefaultSeeds;
        Option1(0).setValue(true);
    }
    setSeedBoxes();
    // Enabled only after setSeedBoxes has filled them; otherwise setting the text could run
    // Text1_Change halfway through the update.
    if (custom_) {
        Text1(0).setEnabled(true);
        Text1(1).setEnabled(true);
    }
    for (int i = 0; i < 3; ++i) Option1(i).setEnabled(true);
    // The opened state is taken last, once option and seeds are final.
    openedOption_ = checked();
    openedSeeds_ = seeds_;
}

int RanNumSeed::checked() const {
    for (int i = 0; i < 3; ++i)
        if (Option1(i).Value()) return i;
    return -1;
}

// Compares the option first, then the seeds. If the window opened as "Custom" with 5 and 7 and the
// second becomes 8, the option is still 2 but the seeds differ, so the result is true.
bool RanNumSeed::HasUnsavedEdits() const {
    const int now = checked();
    if (now != openedOption_) return true;
    // "Default" writes no seeds: the ones it shows are the engine's own.
    return now > 0 && seeds_ != openedSeeds_;
}

// Both seed boxes show the seeds, disabled, so that their change logic stays quiet.
void RanNumSeed::setSeedBoxes() {
    for (int k = 0; k < 2; ++k) {
        Text1(k).setEnabled(false);
        Text1(k).setText(std::to_string(seeds_[k]));
    }
}

void RanNumSeed::Option1_Click(int index) {
    if (!Option1(index).Enabled()) return;
    setCaption("Random Number Seed");
    // Replaces both seeds, including any typed before, with those that belong to the option.
    seeds_ = Mod::SeedsOfOption(static_cast<Mod::SeedOption>(index));
    setSeedBoxes();
    if (index == static_cast<int>(Mod::SeedOption::Custom)) {
        Text1(0).setEnabled(true);
        Text1(1).setEnabled(true);
    }
}

void RanNumSeed::Text1_Change(int index) {
    // Index 2 is the file name, which is no seed.
    if (index > 1 || !Text1(index).Enabled()) return;
    seeds_[index] = Mod::SeedOfText(Text1(index).Text());
    // The parsed number is written back, so the box shows exactly what seeds_ holds.
    Text1(index).setText(std::to_string(seeds_[index]));
    // A zero seed makes the engine take its seeds from the clock: the option says so while the
    // boxes stay open for the next key.
    const int shown = static_cast<int>(Mod::OptionOfSeeds(seeds_));
    if (!Option1(shown).Value()) {
        forms::OptionButton& o = Option1(shown);
        const bool enabled = o.Enabled();
        // With the option enabled, Option1_Click would replace the seeds being typed and disable
        // the boxes. The former state is put back rather than simply set to true.
        o.setEnabled(false);
        o.setValue(true);
        o.setEnabled(enabled);
    }
}

void RanNumSeed::Command1_Click(int index) {
    switch (index) {
        case 0:
            vb::MsgBox(
                "See QVR9 Manual section 6.5.\n"
                "QVR uses a determinate Monte Carlo method so that calculations can be replicated. \n"
                "It defaults to using two seeds:  12345 and 67890 \n"
                "The user can specify the seeds used by writing an appropriate file ISEED. in the "
                "current directory. \n"
                "If the numbers in ISEED. are zero, random seeds are used",
                vb::vbOKOnly, "Random Number Seed Help");
            break;
        case 1:
            Unload();
            break;
        case 2:
            if (Option1(0).Value()) {
                const std::string file = Mod::FindSeedFile();
                // When no seed file exists there is nothing to delete, and the empty name skips
                // both the deletion and the message.
                if (!file.empty() && !platform::deleteFile(file)) {
                    vb::MsgBox("Can't delete ISEED!  Please check.", vb::vbOKOnly,
                               "Random Number Seed delete error");
                    Unload();
                }
            } else if (Option1(1).Value() || Option1(2).Value()) {
                // A non-empty string from WriteSeeds means that writing failed.
                if (!Mod::WriteSeeds(seeds_).empty())
                    vb::MsgBox("Can't open ISEED for writing!  Please check.", vb::vbOKOnly, kSeedError);
                Unload();
            }
            break;
        case 3:
        case 4:
            readNamed();
            break;
        default:
            break;
    }
}

// Replaces the seeds shown with those of the named file, looked up under Mod::FilePath. The opened
// state is left alone, so seeds that differ from it count as unsaved edits until the window is
// loaded again. A failed read shows a message and closes the window.
void RanNumSeed::readNamed() {
    const std::string name = Text1(2).Text();
    Mod::Seeds read{};
    if (Mod::ReadSeeds(platform::joinPath(Mod::FilePath, name), read)) {
        seeds_ = read;
        // The seeds read are the ones "Save" writes: the window shows them, and the option
        // the engine runs them as.
        setCaption("Random Number Seed");
        const int shown = static_cast<int>(Mod::OptionOfSeeds(seeds_));
        forms::OptionButton& o = Option1(shown);
        const bool enabled = o.Enabled();
        o.setEnabled(false);
        o.setValue(true);
        o.setEnabled(enabled);
        custom_ = shown == static_cast<int>(Mod::SeedOption::Custom);
        setSeedBoxes();
        if (custom_) {
            Text1(0).setEnabled(true);
            Text1(1).setEnabled(true);
        }
        return;
    }
    vb::MsgBox("Can't open " + name + " for reading!  Please check.", vb::vbOKOnly, kSeedError);
    Unload();
}

namespace RunWindows {

void ShowRanNumSeed() {
    forms::the<RanNumSeed>().Show();
}

}  // namespace RunWindows

// The keyword section as the writer puts it out: one block per advanced option in a fixed
// order, each after the kept lines that stood before it, in the forms the engine reads.

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_reader_detail.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/geometry_writer_detail.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod::geo_write {

namespace {

// Record 0 of AdvGeomElements holds the settings that apply to all elements (AutoLayer, Straggle,
// StopTable, NIL); the records from 1 up belong to single elements, molecules or stopping
// exceptions.
AdvGeomElement& defaults() {
    return AdvGeomElements(0);
}

// The name an element record stands for: its own Element, else the real element's list
// name, else the logical element whose molecule the record serves (blanks removed).
std::string recordName(int i) {
    const AdvGeomElement& e = AdvGeomElements(i);
    if (!e.Element.empty()) return e.Element;
    if (i <= ElementList.Nelts) return ElementList.Names(i);
    // Records past the last listed element serve molecules, numbered from 1 again: with Nelts 3,
    // record 5 is molecule 2. The loop then looks for the logical element mapped to that number.
    const int molecule = i - ElementList.Nelts;
    for (const auto& [name, mol] : geo_read::MoleculeElementNames())
        if (mol == molecule) return name;
    // No name was found: the caller gets an empty text, not an error.
    return std::string();
}

// A file name with blanks goes in double quotes, as the element-line reader takes it.
std::string fileWord(const std::string& file) {
    // Without the quotes a name such as my data.dat would be read as two words of the element
    // line.
    return file.find(' ') == std::string::npos ? file : "\"" + file + "\"";
}

bool hasComposition(const FoilRec& f) {
    const SMolRec& c = f.Composition;
    // The array is tested for dimensions before entry 0 is read. Entry 0 holds the whole
    // composition text; the single elements start at 1.
    return c.nElt > 0 && c.EltName.dimensioned() && !c.EltName(0).empty();
}

void autoLayer(Output& out) {
    // The engine takes "autol" to switch the correction on and "autol off" to keep it off;
    // "autol on" it ignores.
    const std::int16_t a = defaults().AutoLayer;
    // Any other value renders nothing, which makes WriteDirectives drop an autol line the file had
    // once the setting no longer matches the one read.
    if (a != 1 && a != 2) return;
    out.kept();
    out.line(a == 1 ? "autol" : "autol off");
}

void doubleScattering(Output& out) {
    if (DSOn == 0) return;
    // A factor of 1 is left out. Any other needs no separator of its own, since the signed form
    // starts with a blank for a value that is not negative.
    const std::string factor = DSFactor == 1.0f ? std::string() : sgn(DSFactor);
    const std::string suffix = DSNoLow != 0 ? " nolow" : "";
    // These two lines change the shared DSMode, so rendering alone can alter the setting. FILE
    // without a file name becomes NORMAL; an empty mode becomes NORMAL for generation 9 only, and
    // for the others falls through to the file form below.
    if (DSMode == "FILE" && DSFile.empty()) DSMode = "NORMAL";
    if (DSMode.empty() && QVRverSyn == 9) DSMode = "NORMAL";
    out.kept();
    // The factor follows every automatic mode, so that a factor read is never dropped.
    if (DSMode == "FULL" || DSMode == "PRECISE" || DSMode == "NORMAL") {
        out.line("ds " + LowerText(DSMode) + suffix + factor);
    } else if (DSMode == "FAST") {
        // The zone padding keeps the factor apart from the keyword: "ds fast" has 7 characters and
        // is filled up to column 14, where the factor starts.
        out.line(zone("ds fast" + suffix) + factor);
    } else {
        // The factor after a file name is written for generation 9 only.
        out.line("ds " + DSFile + (QVRverSyn < 9 ? std::string() : factor));
    }
}

void chuBohr(Output& out) {
    const std::string model = LowerText(Geometry.StragModel);
    if (model == "chu" || model == "bohr") {
        // The engine takes a chu or bohr line only with its factor (exactly two words) and
        // consumes the keyword alone without effect: the factor is always written.
        std::string text = model + " " + sgn(Geometry.StragFactor);
        if (Geometry.StragFactor2 != 0) text += sgn(Geometry.StragFactor2);
        out.kept();
        out.line(text);
    }
}

void strag(Output& out) {
    const std::int16_t shape = defaults().Straggle;
    if (shape == 1 || shape == 2) {
        out.kept();
        out.line(shape == 1 ? "strag gauss" : "strag gamma");
    }
}

// Writes up to two lines for one stopping option of record i. StopFitArgs holds the file for the
// incident ion at slot and the one for the detected ion at slot + 5, so slot 2 pairs with 7. An
// empty file name skips its line.
void stopFitLines(Output& out, const std::string& keyword, int i, int slot) {
    const AdvGeomElement& e = AdvGeomElements(i);
    const std::string in = e.StopFitArgs(slot);
    const std::string outFile = e.StopFitArgs(slot + 5);
    const std::string target = recordName(i);
    if (!in.empty()) {
        out.kept();
        out.line(keyword + Geometry.IncidentIon + " " + target + " " + in);
    }
    if (!outFile.empty()) {
        out.kept();
        out.line(keyword + Geometry.DetectedIon + " " + recordName(i) + " " + outFile);
    }
}

// Gathers every line of one element record into one block. The lines also carry the incident and
// detected ions, so changing an ion makes the block differ from the one rendered at reading, and
// the whole block is then written in the writer's form.
void elementBlock(Output& out, int i) {
    const AdvGeomElement& e = AdvGeomElements(i);
    const std::string name = recordName(i);
    // The text "(SigCalc matrix)" in the file field is a marker, not a file name, and gets no
    // line.
    if (e.NonRuth != 0 && e.NonRuthFile != "(SigCalc matrix)") {
        out.kept();
        out.line(name + " " + fileWord(e.NonRuthFile));
    }
    if (e.MSCorr != 0) {
        out.kept();
        out.line(name);
        // The number of coefficients after the cutoff depends on the variant, and the first flag
        // that is set decides: MSDirtier wins over MSBrelTrickValue, which wins over MSBrelTrick.
        // With MSBrelTrick alone the line holds the cutoff and 6 values, 7 numbers in all.
        const int n = e.MSDirtier != 0          ? 2
                      : e.MSBrelTrickValue != 0 ? 7
                      : e.MSBrelTrick != 0      ? 6
                                                : 4;
        std::string coef = sgn(e.MSCutoff);
        for (int k = 1; k <= n; ++k) coef += " " + sgn(e.MSValues(k));
        out.kept();
        out.line(coef);
    }
    if (e.ThinFilm != 0) {
        // One line of the element and three numbers, as the reader and the engine take it.
        out.kept();
        out.line(name + " " + sgn(e.ThinFilmC) + " " + sgn(e.ThinFilmXmin) + " " +
                 sgn(e.ThinFilmXmax));
    }
    if (e.FitStop != 0) stopFitLines(out, "Fitstop ", i, 1);
    if (e.ElFit != 0) stopFitLines(out, "Elfit ", i, 2);
    if (e.MolFit != 0) stopFitLines(out, "Molfit ", i, 3);
    // The slots do not follow the order of the calls: Elstop uses 5 and Molstop 4.
    if (e.ElStop != 0) stopFitLines(out, "Elstop ", i, 5);
    if (e.MolStop != 0) stopFitLines(out, "Molstop ", i, 4);
    if (e.StopCorrIn != 0) {
        out.kept();
        out.line(Geometry.IncidentIon + " " + name + " " + sgn(e.StopFactorIn));
    }
    if (e.StopCorrOut != 0) {
        out.kept();
        out.line(Geometry.DetectedIon + " " + name + " " + sgn(e.StopFactorOut));
    }
    if (e.DepthOn != 0) {
        out.kept();
        out.line("DEPTH " + name + " " + e.DepthFile + " " + print(e.DepthMultiplier) + " " +
                 print(e.DepthOffset));
    }
}

void depthProgram(Output& out) {
    const MDepthParamsRec& d = MDepthParams;
    if (d.MDepth == 1 || d.MDepth == 2) {
        std::string elements;
        // Names are listed only when the option is limited to some elements. The loop stops at the
        // shorter of the element list and the record array, as the two can differ in length.
        if (d.AllElements == 0) {
            for (int i = 1; i <= ElementList.Nelts && i <= AdvGeomElements.UBound(); ++i)
                if (AdvGeomElements(i).DepthUse != 0) elements += " " + ElementList.Names(i);
            elements += " ";
        }
        std::string text = (d.MDepth == 1 ? "WDEPTH " : "MDEPTH ") + d.ParFile + elements;
        // The numbers are told apart by position: an offset needs the multiplier before it even
        // when that is 1. Multiplier 1 and offset 5 give both numbers, multiplier 2 and offset 0
        // give the 2 alone, and multiplier 1 with offset 0 gives none.
        if (d.Offset != 0) {
            text += print(d.Multiplier) + print(d.Offset);
        } else if (d.Multiplier != 1.0f) {
            text += print(d.Multiplier);
        }
        out.kept();
        out.line(text);
    }
    if (DPerrorGiven != 0) {
        out.kept();
        // The keyword has no blank of its own; the signed form supplies it.
        out.line("dperror" + print(d.DPerror));
    }
}

void straggleFactors(Output& out) {
    const MDepthParamsRec& d = MDepthParams;
    // The engine reads x_as as the angular spread and s_as as the path length.
    auto keyword = [](const char* word, float factor) {
        return factor == 1.0f ? std::string(word) : std::string(word) + " " + print(factor);
    };
    // f_as stands for both spreads with one factor, taken from AngularFactor; the return keeps
    // x_as and s_as from being written beside it.
    if (d.Both != 0) {
        out.kept();
        out.line(d.AngularFactor != 1.0f ? "f_as " + print(d.AngularFactor) : "f_as");
        return;
    }
    out.kept();
    if (d.Angular != 0) out.line(keyword("x_as", d.AngularFactor));
    out.kept();
    if (d.Pathlength != 0) out.line(keyword("s_as", d.PathlengthFactor));
}

void lowEnergy(Output& out) {
    switch (AdvGeomLowEnergy) {
        case 0:
        case 4:  // the default of the advanced window: writing it would switch physics on
            return;
        case 1:
            out.kept();
            out.line("low_e");
            return;
        case 2:
            out.kept();
            out.line("low_e off");
            return;
        case 3:
            out.kept();
            out.line("low_e all");
            return;
        // An unknown value is reported and writes no line.
        default:
            vb::MsgBox(
                "Code Error:  Illegal option found for AdvGeomLowEnergy:" + sgn(AdvGeomLowEnergy),
                vb::vbExclamation, "Geometry1.Check2");
    }
}

// Writes a foil as two lines, the head with its numbers and then the composition. The argument one
// is the amount added when the composition is a lone item, so that "Si" goes out as "Si" followed
// by 1. A foil without a composition writes nothing, whatever its thickness.
void foil(Output& out, const std::string& head, const FoilRec& f, const std::string& one) {
    if (!hasComposition(f)) return;
    std::string text = f.Composition.EltName(0);
    std::string separator;
    if (NumItems(text, separator) == 1) text += one;
    out.kept();
    out.line(head);
    out.kept();
    out.line(text);
}

void stoppingTables(Output& out) {
    // Every model read for all elements is written, ZBL90 too: the engine's default is
    // ZBL00.
    const std::string all = defaults().StopTable;
    if (!all.empty() && all != "Default") {
        out.kept();
        out.line(" " + all);
    }
    // Exceptions are stored in the records from 1 up, but each names its own ion and target: the
    // record number says nothing here about the element it concerns.
    for (int r = 1; r <= NumStopExceptions; ++r) {
        const AdvGeomElement& e = AdvGeomElements(r);
        if (e.StopTable.empty()) continue;
        out.kept();
        out.line(" " + e.StopTable + " " + e.StopIon + " " + e.StopTarget);
    }
}

void screening(Output& out) {
    if (ScreeningModel >= 1 && ScreeningModel <= 6) {
        out.kept();
        // The model number picks one letter of the text: model 1 gives "screen e", model 3 "screen
        // u". The range test above keeps the index inside the six letters.
        out.line(std::string("screen ") + "enumlb"[ScreeningModel - 1]);
    }
}

void resonance(Output& out) {
    if (AdvGeomEnergySpread == 1) {
        out.kept();
        out.line("nores");
    } else if (AdvGeomEnergySpread == 2) {
        out.kept();
        out.line("allres");
    } else if (AdvGeomEnergySpread == 3) {
        std::string text = "allres";
        for (int i = 1; i <= ElementList.Nelts && i <= AdvGeomElements.UBound(); ++i)
            if (AdvGeomElements(i).Allres != 0) text += " " + ElementList.Names(i);
        out.kept();
        out.line(text);
    }
}

// The value is held in millionths and the exponent is added as text, so 2 is written as 2e-6 with
// no rounding by a division.
std::string micro(float v) {
    return sgn(v) + "e-6";
}

// p.syntax picks the form of the line (the one-word pile, the pile or pup forms, or pile with a
// method word) and p.model the method within it. A negative model means that the option is off.
void pileUp(Output& out) {
    const PileUpRec& p = advgeompileup;
    if (p.model < 0) return;
    out.kept();
    switch (p.syntax) {
        case -2:  // the one-word PILE line: the same line the older form writes
        case 0:
            out.line("pile " + micro(p.Tw));
            return;
        case 1:
            switch (p.model) {
                case 0:
                    out.line("pile " + micro(p.Tw));
                    return;
                case 1:
                    out.line("pup " + micro(p.Tw));
                    return;
                case 2:
                    out.line("pup " + micro(p.Tw) + " pur");
                    return;
                case 3:
                    out.line("pup " + micro(p.Tw) + " wg ");
                    return;
                case 4:
                    out.line("pup " + micro(p.Tw) + " wg " + micro(p.Tpur));
                    return;
                default:
                    return;
            }
        case 2:
            break;
        default:
            return;
    }
    // Indexed by model. Models 1 and 2 share the word ga, and 3 and 4 share wg; the arguments that
    // follow tell them apart.
    static const char* const kMethod[6] = {" qh ", " ga ", " ga ", " wg ", " wg ", " mg "};
    if (p.model > 5) return;
    std::string text = "pile" + std::string(kMethod[p.model]) + micro(p.Tw) + " ";
    if (p.model == 5) {
        // Filter, R, the baseline restorer in keV (0 when off), then 1 while the first
        // pulse is kept, else 2.
        text += micro(p.Tpur) + " " + std::to_string(p.MGfilter) + " " + trimmed(p.R) + " ";
        // BLRpar is scaled by the calibration gain (gain 2 and BLRpar 10 give 20), so a changed
        // gain alters this line although no pile-up setting was touched.
        text += p.BLR != 0 ? trimmed(Geometry.Gain * p.BLRpar) + " " : std::string("0 ");
        text += p.BMS != 0 ? "1" : "2";
    } else if (p.model == 0) {
        text += micro(p.Tpur) + " ";
    } else {
        const bool amsel = p.model == 1 || p.model == 2;
        const bool given = (amsel ? p.gammaOn : p.fOn) != 0;
        // Models 1 and 3 with no optional value end after Tw: model 3 with Tw 2 gives "pile wg"
        // and 2e-6. Models 2 and 4 go on to write Tpur in any case.
        if ((p.model == 1 || p.model == 3) && !given && p.mgcGiven == 0) {
            out.line(text);
            return;
        }
        text += micro(p.Tpur) + " ";
        // The values are read by position, so gamma or f is written, even if not given, whenever
        // mgc follows; otherwise mgc would stand in its place.
        if (given || p.mgcGiven != 0) text += sgn(amsel ? p.gamma : p.f);
        if (p.mgcGiven != 0) text += sgn(p.mgc);
    }
    out.line(text);
}

void lld(Output& out) {
    if (advgeompileup.LLD != 0) {
        out.kept();
        out.line("LLD " + print(advgeompileup.LLDch));
    }
}

void flagVar(Output& out) {
    if (Geometry.FlagVarAny == 0) return;
    auto flag = [&](const char* keyword, std::int16_t v) {
        // A negative value means that the file gave no such flag. 0 writes off, 1 writes on, and a
        // larger value leaves the keyword alone.
        if (v < 0) return;
        out.kept();
        out.line(std::string(keyword) + (v == 0 ? "off" : v == 1 ? "on" : ""));
    };
    flag("flagvar_charge ", Geometry.FlagVarCharge);
    // The three flags below concern the calibration and are written only while FlagVarCalib is
    // set; the charge flag above needs FlagVarAny alone.
    if (Geometry.FlagVarCalib == 0) return;
    flag("flagvar_quad ", Geometry.FlagVarQuad);
    flag("flagvar_conv ", Geometry.FlagVarConv);
    flag("flagvar_offset ", Geometry.FlagVarOffset);
}

void xml(Output& out) {
    const GeoRec& g = Geometry;
    if (g.XMLOption > 0) {
        if (g.XMLOption > 3) vb::MsgBox("Unknown value:  XML=" + sgn(g.XMLOption), vb::vbOKOnly);
        out.kept();
        out.line(g.XMLOption == 2 ? "xml fit" : g.XMLOption == 3 ? "xml onlyfit" : "xml ");
    }
}

void effi(Output& out) {
    const GeoRec& g = Geometry;
    if (g.EffiGiven != 0) {
        out.kept();
        // For analysis type 5 the keyword takes a number, for the others a file name. The type
        // comes from the record, not from the editor's selection that was passed to the writer.
        out.line("effi " + (g.AnalysisType == 5 ? trimmed(g.Efficiency) : g.EffiFile));
    }
}

void active(Output& out) {
    const GeoRec& g = Geometry;
    if (g.ActiveGiven != 0) {
        out.kept();
        out.line("Active " + trimmed(g.ActiveThickness));
    }
}

void ndpBack(Output& out) {
    const GeoRec& g = Geometry;
    if (g.NDPBack != 0) {
        out.kept();
        out.line("NDPback " + trimmed(g.NDPBackA) + "  " + trimmed(g.NDPBackB));
    }
}

void cross(Output& out) {
    const GeoRec& g = Geometry;
    if (g.CrossGiven != 0) {
        std::string text = "CROSS " + g.CrossElement;
        // The two values go out together or not at all.
        if (g.CrossHasValues != 0)
            text += " " + trimmed(g.CrossValue1) + " " + trimmed(g.CrossValue2);
        out.kept();
        out.line(text);
    }
}

void beamFoil(Output& out) {
    if (!hasComposition(BeamFoil)) return;
    const SMolRec& c = BeamFoil.Composition;
    out.kept();
    out.line("beamfoil " + sgn(BeamFoil.Thickness));
    std::string text;
    // Unlike the other foils, which write the text of entry 0, the beam foil is written element by
    // element, each name followed by its amount.
    for (int i = 1; i <= c.nElt; ++i) text += Trim(c.EltName(i)) + " " + plain(c.conc(i)) + " ";
    out.kept();
    out.line(text);
}

// A step from the element blocks on: an error in it is reported and the next step follows.
void guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
        vb::MsgBox("Code Error at CodeErr1", vb::vbCritical, "Geometry1.Check2");
    }
}

}  // namespace

std::map<int, std::vector<std::string>> RenderBlocks(bool pixe) {
    std::map<int, std::vector<std::string>> blocks;
    // Runs one step into a list of lines. With a sink set, kept() does nothing, so a block holds
    // the step's own lines only and WriteDirectives places the kept lines. The block is stored
    // after the step has returned: a step that throws leaves no half-written block.
    auto render = [&](int id, const std::function<void(Output&)>& step) {
        std::vector<std::string> lines;
        Output o;
        o.sink = &lines;
        step(o);
        if (!lines.empty()) blocks[id] = std::move(lines);
    };
    if (!pixe) {
        // These four steps run without a guard: an exception in one of them leaves RenderBlocks
        // and ends the save, whereas the guarded steps below report it and go on.
        render(kAutoL, autoLayer);
        render(kDS, doubleScattering);
        render(kChuBohr, chuBohr);
        render(kStrag, strag);
        guarded([&] {
            // Element records come first, then those of the molecules. The array's upper bound
            // limits the loop, so that no record is read beyond it.
            const int last =
                std::min(ElementList.Nelts + LogicalElementRecords(), AdvGeomElements.UBound());
            for (int i = 1; i <= last; ++i)
                render(ElementBlock(i), [i](Output& o) { elementBlock(o, i); });
        });
        auto step = [&](int id, void (*f)(Output&)) { guarded([&] { render(id, f); }); };
        step(kDepthProgram, depthProgram);
        step(kStraggleFactors, straggleFactors);
        step(kLowE, lowEnergy);
        guarded([&] {
            render(kERDFoil, [](Output& o) {
                foil(o, "foil " + sgn(ERDFoil.Thickness) + sgn(ERDFoil.Spread), ERDFoil, "  1");
            });
        });
        guarded([&] {
            render(kDead, [](Output& o) {
                foil(o, "dead " + sgn(DeadLayerFoil.Thickness), DeadLayerFoil, " 1");
            });
        });
        guarded([&] {
            render(kNil, [](Output& o) {
                if (defaults().NIL == 0) return;
                o.line("NIL");
            });
        });
        step(kStopping, stoppingTables);
        step(kScreen, screening);
        step(kResonance, resonance);
        step(kPileUp, pileUp);
        step(kLLD, lld);
        step(kFlagVar, flagVar);
        step(kXML, xml);
        step(kEffi, effi);
        step(kActive, active);
        step(kNDPBack, ndpBack);
        step(kCross, cross);
    }
    // The beam foil is the one block written for PIXE as well, hence its place outside the test.
    guarded([&] { render(kBeamFoil, beamFoil); });
    return blocks;
}

// Walks through the lines of the file last read, by physical line number, and merges the blocks
// rendered now into them. Lines of unchanged blocks and kept lines are copied; the rest is
// rendered anew. It must follow the head writer, which has already put out the lines up to the
// head's end.
void WriteDirectives(Output& out, bool pixe) {
    const GeoRec& g = Geometry;
    const auto now = RenderBlocks(pixe);
    auto unchanged = [&](int id) {
        if (!g.ReadBlocksTaken) return false;
        const auto was = g.ReadBlocks.find(id);
        const auto is = now.find(id);
        // A block absent both then and now counts as unchanged: lines of the file for which the
        // writer renders nothing are thus copied rather than lost.
        if (was == g.ReadBlocks.end() || is == now.end())
            return was == g.ReadBlocks.end() && is == now.end();
        return was->second == is->second;
    };
    // The writer's order of steps: the four first steps, the element records, then the rest.
    auto order = [](int id) -> long {
        // Element blocks sort between strag and the depth program, in record order: record 3 has
        // id 1003 and place 500003, between 400000 for kStrag and 600000 for kDepthProgram.
        if (id >= kElementBlocks) return 5L * 100000 + (id - kElementBlocks);
        return static_cast<long>(id) * 100000;
    };
    std::set<int> read;
    // ReadLines gives for a line number the block that owns the line and its text. Blocks that own
    // a line are placed there; only those that own none are pending.
    for (const auto& [line, owner] : g.ReadLines) read.insert(owner.first);
    std::vector<int> pending;
    for (const auto& [id, lines] : now)
        if (!read.count(id)) pending.push_back(id);
    std::sort(pending.begin(), pending.end(), [&](int a, int b) { return order(a) < order(b); });
    std::size_t next = 0;
    // The new blocks that come before a block of the given place in the writer's order.
    auto flush = [&](long before) {
        // next only moves forward, so each pending block is written once. With ds and LLD pending,
        // a screen line in the file (place 1400000) brings out ds (200000) and leaves LLD
        // (1700000) for later.
        for (; next < pending.size() && order(pending[next]) < before; ++next)
            for (const std::string& l : now.at(pending[next])) out.line(l);
    };
    std::set<int> written;
    const vb::Array<std::string>& map = g.GeoLines;
    // Starts after the head: at the line the reader noted, or else at the position the head writer
    // left.
    const int from = g.ReadBlocksTaken ? g.HeadEnd + 1 : out.position + 1;
    for (int p = std::max(from, 1); map.dimensioned() && p <= map.UBound(); ++p) {
        const std::string& kept = map(p);
        // A filled entry is a kept line, copied as it is; an empty one is a line the reader took
        // over, whose text is in ReadLines if a block owns it.
        if (!kept.empty()) {
            // The engine's section ends at a blank line: the new blocks go before it.
            const bool composition =
                std::find(g.InnerBlanks.begin(), g.InnerBlanks.end(), p) != g.InnerBlanks.end();
            if (EngineBlank(kept) && !composition) flush(std::numeric_limits<long>::max());
            out.line(kept);
            continue;
        }
        const auto r = g.ReadLines.find(p);
        if (r == g.ReadLines.end()) continue;
        const int id = r->second.first;
        // The head writer has already written the PIXE filter lines; copying them here would
        // double them.
        if (id == kHeadBlock) continue;
        flush(order(id));
        if (unchanged(id)) {
            // Each line goes out at its own place, so comments between the lines of an unchanged
            // block stay where they were.
            out.line(r->second.second);
        } else if (written.insert(id).second) {
            const auto is = now.find(id);
            if (is != now.end())
                for (const std::string& l : is->second) out.line(l);
        }
    }
    // Writes what is still pending when no blank line ended the section. For a geometry with no
    // lines read, this is where the whole section is written, in the writer's order.
    flush(std::numeric_limits<long>::max());
}

}  // namespace Mod::geo_write

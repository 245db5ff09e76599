/*
 * Loads the reference numbers of the stopping code into shared arrays from list-formatted text
 * files in which an element is found by its position. DATAIN fills one element entry: isotopes
 * from one file, then density, Fermi velocity and eight older coefficients from another, with the
 * user's own coefficients laid over them last. NDATAIN takes one projectile factor per geometry
 * and particle, and STOPC00 loads the 2000 table when some geometry calls for it. iong must be set
 * before DATAIN, and the model choices before STOPC00. A file that can't be opened ends the run,
 * except the 2000 table when it serves only charges and screening.
 */
#include "engine/physics/stopping_data.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/driver/fundamental.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"

namespace qvr {

namespace {

// Sizes the local read buffers as well: DATAIN stops on a larger count before it reads into them.
constexpr int kIsotopeSlots = 10;
// DATAIN needs the length of part 1 to step from an element's row there to the start of part 2.
constexpr int kElementLines = 92;  // part 1 of pscoef.dat

const char* const kMissingRbssim =
    " Can not find RBSSIMNEW.DAT. Is it in the right directory? Is the path OK?";
const char* const kMissingPscoefDatain =
    " Can not find PSCOEF.DAT. Is it in the right directory? Is the path OK?";
const char* const kMissingPscoefNdatain =
    " Can't find PSCOEF.DAT. Is it in the right directory? Is the path OK?";
const char* const kMissingScoef =
    "Can't find SCOEF.95A or SCOEF.95B. Is it in the right directory? Is the path OK?";

bool open_reference(TextFile& file, std::string_view name) {
    return file.open(reference_file_path(name));
}

// A count of 0 skips nothing, as for element 1 in rbssimnew.dat and element 92 in pscoef.dat.
void skip_lines(ListReader& reader, int n) {
    for (int i = 0; i < n; ++i) reader.skip();
}

// Reads the user's eight older coefficients for kind k of the current geometry.
void read_user_coefficients(std::int32_t iel, std::int32_t k) {
    const FText<132>& fname = file_stop(iong, k, iel);
    const std::string name(fname.trimmed());
    const FText<132>& geo = geoname(is, iong);
    TextFile file;
    if (!file.open(platform::resolve_case_blind(name))) {
        say(" Stopping power parameter file: " + name + " given in geo " +
            std::string(geo.trimmed()) + " does not exist");
        stop("Please correct this");
    }
    ListReader reader(file);
    std::array<float, 8> a{};
    const auto finite = [](float v) { return std::isfinite(v); };
    // The values go to a local array and are checked there, so mcoeff changes only when all eight
    // were read and are finite. The table values set by DATAIN are then replaced as a whole, never
    // in part.
    if (reader.try_read(a) != ReadStatus::Ok || !std::all_of(a.begin(), a.end(), finite)) {
        say(" Need 8 parameters-for ZBL90 stopping power-in file " + substring(fname.str(), 1, 20) +
            " given in geo " + substring(geo.str(), 1, 20));
        stop("Please correct this");
    }
    for (int n = 0; n < 8; ++n) mcoeff(iong, k, iel, n + 1) = a[n];
}

// Tries the test on each geometry of the current sample, both particle kinds and all its elements,
// and ends at the first match. One match is enough, because the 2000 table is loaded once for the
// whole sample.
bool sample_uses(bool (*pred)(std::int32_t g, std::int32_t k, std::int32_t iel)) {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t k = 1; k <= 2; ++k) {
            for (std::int32_t iel = 1; iel <= nels; ++iel) {
                if (pred(g, k, iel)) return true;
            }
        }
    }
    return false;
}

// MSTAR (model 3) takes ZBL00 at every point it cannot serve, so it needs the 2000 table too.
bool needs_table(std::int32_t g, std::int32_t k, std::int32_t iel) {
    // Model 4 counts only together with its charge-state flag, while the four screening letters
    // count under any model.
    const std::int32_t model = zblmstar(g, k, iel);
    if (model == 2 || model == 3 || (model == 4 && f_charge_state(g, k))) return true;
    const char s = f_screen(g)[0];
    return s == 'b' || s == 'l' || s == 'm' || s == 'u';
}

bool uses_zbl00(std::int32_t g, std::int32_t k, std::int32_t iel) {
    // Narrower than needs_table: these models take stopping values themselves from the table, so
    // STOPC00 can't go on without it. The other users have a fallback.
    const std::int32_t model = zblmstar(g, k, iel);
    return model == 2 || model == 3;
}

// Reads `groups` rows of `width` numbers into stopc(r, first..first+width-1).
template <int Width>
void read_table_rows(ListReader& reader, int first) {
    std::array<float, Width> row{};
    // The number of rows is fixed at 93 for both files. With widths 16 and 38, scoef.95a fills
    // columns 1 to 16 of stopc and scoef.95b columns 17 to 54.
    for (int r = 1; r <= 93; ++r) {
        reader.read(row);
        for (int c = 0; c < Width; ++c) stopc(r, first + c) = row[c];
    }
}

}  // namespace

std::string reference_file_path(std::string_view name) {
    return platform::resolve_case_blind(reference_path(name));
}

void stop_open_error(const std::string& name) {
    stop(" Can't open file " + name);
}

void DATAIN(std::int32_t zz, float mass, std::int32_t iel) {
    if (!ISABUN.allocated() || !ISMASS.allocated()) return;

    if (mass == 1.0f && zz == 0) {  // the neutron
        ISABUN(iel, 1) = 1.0f;
        ISMASS(iel, 1) = 1.0f;
        for (int j = 2; j <= kIsotopeSlots; ++j) {
            ISABUN(iel, j) = 0.0f;
            ISMASS(iel, j) = 0.0f;
        }
        atrho(iel) = 4.271f;
        vfermi(iel) = 0.0f;
        // Clears the coefficients in every geometry, whereas the path for other elements writes
        // those of iong alone.
        for (FIndex g = mcoeff.lbound(1); g <= mcoeff.ubound(1); ++g) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                for (int n = 1; n <= 8; ++n) mcoeff(g, k, iel, n) = 0.0f;
            }
        }
        return;
    }

    {
        TextFile file;
        if (!open_reference(file, "rbssimnew.dat")) stop(kMissingRbssim);
        ListReader reader(file);
        // An element takes three records: key and isotope count, abundances, masses. For z = 14
        // the skip is 39 records, so the next read starts at record 40.
        skip_lines(reader, 3 * (zz - 1));
        std::int32_t key = 0;
        std::int32_t n = 0;
        reader.read(key, n);
        if (n > kIsotopeSlots) {
            stop(" More than 10 isotopes for element " + std::to_string(zz) + " in file " +
                 file.name());
        }
        std::array<float, kIsotopeSlots> abundance{};
        std::array<float, kIsotopeSlots> mass_of{};
        if (n > 0) {
            reader.read_n(abundance.data(), static_cast<std::size_t>(n));
            reader.read_n(mass_of.data(), static_cast<std::size_t>(n));
        } else {
            reader.skip();
            reader.skip();
        }
        for (int j = 1; j <= n; ++j) {
            ISABUN(iel, j) = abundance[j - 1];
            ISMASS(iel, j) = mass_of[j - 1];
        }
    }

    TextFile file;
    if (!open_reference(file, "pscoef.dat")) stop(kMissingPscoefDatain);
    ListReader reader(file);
    float scratch[4];
    // Each row is read into the same places, so row zz is what remains. For z = 14 this reads 14
    // rows, the skip below passes the other 78 of part 1, and 14 rows of part 2 are then read in
    // the same way.
    for (std::int32_t line = 1; line <= zz; ++line) {
        reader.read(scratch[0], scratch[1], scratch[2], scratch[3], rho(iel), atrho(iel),
                    vfermi(iel));
    }
    if (atrho(iel) == 0.0f) atrho(iel) = 2.0f;  // gases: no solid-state density in the table
    skip_lines(reader, kElementLines - zz);
    std::array<float, 8> a{};
    for (std::int32_t line = 1; line <= zz; ++line) reader.read(scratch[0], a);
    for (std::int32_t k = 1; k <= 2; ++k) {
        for (int n = 1; n <= 8; ++n) mcoeff(iong, k, iel, n) = a[n - 1];
    }
    file.close();

    // Must come after the table coefficients, which both kinds receive alike; a user file then
    // replaces them for its own kind only.
    for (std::int32_t k = 1; k <= 2; ++k) {
        if (f_stop_el(iong, k, iel)) read_user_coefficients(iel, k);
    }
}

void NDATAIN() {
    for (std::int32_t k = 1; k <= 2; ++k) {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            const std::int32_t zz = z1(g, k);
            if (zz < 1) {  // the neutron
                ambda(g, k) = 0.0f;
                continue;
            }
            TextFile file;
            if (!open_reference(file, "pscoef.dat")) stop(kMissingPscoefNdatain);
            ListReader reader(file);
            std::array<float, 8> line{};
            // Rows are read up to that of the projectile, and the eighth number of the last one is
            // the factor. DATAIN reads the first seven numbers of the same rows.
            for (std::int32_t i = 1; i <= zz; ++i) reader.read(line);
            ambda(g, k) = line[7];
        }
    }
}

void STOPC00() {
    // Cleared on each call, so a failure for one sample doesn't carry over to the next.
    scoef_missing = false;
    if (!sample_uses(needs_table)) return;

    TextFile a;
    if (open_reference(a, "scoef.95a")) {
        ListReader reader(a);
        skip_lines(reader, 2);
        read_table_rows<16>(reader, 1);
        a.close();
        TextFile b;
        if (open_reference(b, "scoef.95b")) {
            ListReader rb(b);
            skip_lines(rb, 2);
            read_table_rows<38>(rb, 17);
            return;
        }
    }
    // Without the table every ZBL00 value would be 0/0; a sample that uses the model can't run.
    if (sample_uses(uses_zbl00)) stop(kMissingScoef);
    // Also reached when only scoef.95b fails to open. Columns 1 to 16 of stopc are then already
    // filled, so code must ask scoef_missing, not the contents of stopc, whether the table can be
    // used.
    console() << kMissingScoef << '\n';
    scoef_missing = true;
}

}  // namespace qvr

#include "engine/physics/allstoppings.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/input/structure_state.hpp"
#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/mstar.hpp"
#include "engine/physics/srim_module.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr const char* kMstarFailed = "MSTAR stopping failed for some energy value. Used ZBL00.";

A1A8Check& a1a8_check() {
    static A1A8Check c;
    return c;
}

// The values of a table file interpolated onto the grid: nnstop(e, 0..innstop, iong, k) =
// factor x the value at E_j (end values outside the table).
void table_onto_grid(std::int32_t e, std::int32_t k, const std::string& file, float factor) {
    const std::int32_t n = read_stopping_table_file(file);
    std::int32_t pos = 1;
    for (std::int32_t j = 0; j <= innstop; ++j) {
        std::int32_t flag = 0;
        const float v = INTERP_XINCREASE_BOTTOMUP(&aux1_nnstop(1), &aux2_nnstop(1),
                                                  stopping_grid_energy(j, k), pos, n, flag);
        nnstop(e, j, iong, k) = v * factor;
    }
}

// The folder of the cached SRIM-2003 curves: "se" in the engine directory (in the working
// directory when the engine directory is blank).
std::string srim_cache_folder() {
    return platform::join_path(srim_engine_folder(), "se");
}

void mstar_entry(std::int32_t iel, std::int32_t k) {
    const std::int32_t g = iong;
    const float scale = scalese(g, iel, k);
    nnstop(iel, 0, g, k) = 0.0f;
    const double nucleons = static_cast<double>(std::lround(m1(g, k)));
    for (std::int32_t j = 1; j <= innstop; ++j) {
        const float ej = stopping_grid_energy(j, k);
        char phase = 'b';
        FText<80> name;
        double s = 0.0;
        std::int32_t err = 0;
        MSTAR1(z(iel), phase, z1(g, k), static_cast<double>(ej) / 1000.0 / nucleons, name, s, err);
        float value = 0.0f;
        if (err == 0) {
            value = static_cast<float>(s * rho(iel) / atrho(iel) * 100.0);
        } else {
            // Whatever MSTAR could not do (a point off its grid, an ion it does not take, or
            // no usable data base at all), this point comes from ZBL00 and the entry stays on
            // ZBL00 from now on; the next points still ask MSTAR first.
            console() << kMstarFailed << '\n';
            zblmstar(g, k, iel) = 2;
            ZBL00_SE(value, iel, ej, k);
        }
        nnstop(iel, j, g, k) = value * scale;
    }
}

// Model 4 through the cache (or directly when the name would be too long or the range is
// outside a..z).
void srim_entry(std::int32_t iel, std::int32_t k) {
    const std::int32_t g = iong;
    // A particle without charge has no electronic stopping: no module run, no cache file.
    if (z1(g, k) < 1) {
        for (std::int32_t j = 0; j <= innstop; ++j) nnstop(iel, j, g, k) = 0.0f;
        return;
    }
    float emax = 0.0f;
    if (k == 2 && nraflag(g)) {
        emax = -1e30f;
        for (std::int32_t j = 0; j <= innstop; ++j)
            emax = std::max(emax, stopping_grid_energy(j, k));
    } else {
        emax = innstop * xnnstop(g);
    }
    std::int32_t n = -1;
    if (emax > 0.0f && std::isfinite(emax)) {
        const float l = std::log(emax / 0.1f) / 0.6931472f;
        if (l > -1e6f && l < 1e6f) n = static_cast<std::int32_t>(std::trunc(l)) + 1;
    }
    const std::string ion(ionfull(g, k).trimmed());
    const std::string el(namefull(iel).trimmed());
    if (static_cast<std::size_t>(enginedir.len_trim()) + ion.size() + el.size() > 126 || n < 0 ||
        n > 25) {
        SRIM03(iel, k);
        for (std::int32_t j = 1; j <= innstop; ++j) nnstop(iel, j, g, k) *= scalese(g, iel, k);
        return;
    }
    platform::require_safe_name(ion, "ion name");
    platform::require_safe_name(el, "element name");
    const std::string folder = srim_cache_folder();
    const std::string name =
        platform::join_path(folder, ion + el + static_cast<char>(97 + n) + ".se");

    // The curve is read and rewritten under the name the cache holds it as, whatever its case.
    const std::string found = platform::resolve_case_blind(name);
    const bool exists = platform::file_exists(found);
    bool regenerate = true;
    CHECK_SRIM03_VERSION();
    if (exists) READ_SRIM03(found, regenerate);
    if (regenerate) {
        SRIM03_GENERATE(iel, k, n);
        WRITE_SRIM03(platform::resolve_case_blind_for_writing(name));
    }
    const float h = 0.1f * std::pow(2.0f, static_cast<float>(n)) / nsrim_points;
    const float scale = scalese(g, iel, k);
    for (std::int32_t j = 0; j <= innstop; ++j) {
        const float ej = stopping_grid_energy(j, k);
        if (ej == 0.0f) {
            nnstop(iel, j, g, k) = 0.0f;
            continue;
        }
        // Held inside the curve: the top grid energy lies just below the range's end.
        const std::int32_t i =
            std::clamp(static_cast<std::int32_t>(std::trunc(ej / h)), 0, nsrim_points - 1);
        nnstop(iel, j, g, k) =
            INTERP2PTS(i * h, s_stopfile(i), (i + 1) * h, s_stopfile(i + 1), ej) * scale;
    }
}

void molecule_entry(std::int32_t mol, std::int32_t k) {
    const std::int32_t g = iong;
    const std::int32_t e = nelstot_final + mol;
    const std::string file(file_stop(g, k, e).trimmed());
    if (!CHECK_A1A8_SE(file)) {
        table_onto_grid(e, k, file, 1.0f);
        return;
    }
    const ZblCoefficients coeff = zbl90_coefficients(e, k);
    const float scale = scalese(g, e, k);
    for (std::int32_t j = 0; j <= innstop; ++j) {
        const float ej = stopping_grid_energy(j, k);
        const float se = zbl90_se(z1(g, k), m1(g, k), z(e), ej, coeff, vfermi(e), ambda(g, k));
        float sum = 0.0f;
        for (std::int32_t s = 1; s <= molnsub(mol); ++s) {
            for (std::int32_t a = 1; a <= molnats(mol, s); ++a) {
                float sn = 0.0f;
                ZBL_SN(sn, molflag(mol, s, a), ej, k);
                sum += sn * molcomp(mol, s, a) * molsubcomp(mol, s);
            }
        }
        nnstop(e, j, g, k) = (se + sum) * scale;
        if (flag_fitstop && e == iel_fitstop) nuclearstopping(g, j, k) = sum * scale;
    }
}

}  // namespace

A1A8Check set_check_a1a8_se(A1A8Check check) {
    A1A8Check old = std::move(a1a8_check());
    a1a8_check() = std::move(check);
    return old;
}

bool CHECK_A1A8_SE(const std::string& file) {
    if (!a1a8_check()) stop(" CHECK_A1A8_SE is not available in this version");
    return a1a8_check()(file);
}

float stopping_grid_energy(std::int32_t j, std::int32_t k) {
    const std::int32_t g = iong;
    if (k == 2 && nraflag(g)) return onnstop(g) + j * cnnstop(g);
    return j * xnnstop(g);
}

std::int32_t read_stopping_table_file(const std::string& name) {
    TextFile f;
    if (!f.open(platform::resolve_case_blind(name))) stop_open_error(name);
    ListReader reader(f);
    const auto capacity =
        static_cast<std::int32_t>(std::min(aux1_nnstop.size(), aux2_nnstop.size()));
    std::int32_t n = 0;
    for (;;) {
        float e = 0.0f;
        float s = 0.0f;
        if (reader.try_read(e, s) != ReadStatus::Ok) break;
        // A point of the curve: an energy and a stopping that are finite and not negative.
        if (!(std::isfinite(e) && e >= 0.0f && std::isfinite(s) && s >= 0.0f)) reader.refuse();
        if (n == capacity) {
            stop(" More than " + std::to_string(capacity) + " points in stopping file " + name);
        }
        ++n;
        aux1_nnstop(n) = e;
        aux2_nnstop(n) = s;
    }
    if (n == 0) stop(" No stopping values in stopping file " + name);
    return n;
}

void ALLSTOPPINGS(std::int32_t k) {
    const std::int32_t g = iong;

    // The cache folder is made on every call, whatever the models; a folder that cannot be
    // made only means that a SRIM-2003 curve is computed again when it is needed.
    {
        std::error_code ec;
        // A cache folder of another case (SE) is the cache: no second folder beside it.
        std::filesystem::create_directories(
            platform::resolve_case_blind_for_writing(srim_cache_folder()), ec);
    }

    for (std::int32_t iel = 1; iel <= nelstot; ++iel) {
        const float scale = scalese(g, iel, k);
        switch (zblmstar(g, k, iel)) {
            case 1:
                for (std::int32_t j = 0; j <= innstop; ++j) {
                    float s = 0.0f;
                    ZBL_SE(s, iel, stopping_grid_energy(j, k), k);
                    nnstop(iel, j, g, k) = s * scale;
                }
                break;
            case 2:
                for (std::int32_t j = 0; j <= innstop; ++j) {
                    float s = 0.0f;
                    ZBL00_SE(s, iel, stopping_grid_energy(j, k), k);
                    nnstop(iel, j, g, k) = s * scale;
                }
                break;
            case 3:
                mstar_entry(iel, k);
                break;
            case 4:
                srim_entry(iel, k);
                break;
            case 5:
                table_onto_grid(iel, k, std::string(file_stop(g, k, iel).trimmed()), scale);
                break;
            default:
                break;
        }
    }

    // Effective charge before the nuclear part, so that it rescales the electronic part only.
    for (std::int32_t iel = 1; iel <= nelstot; ++iel) {
        const std::int32_t model = zblmstar(g, k, iel);
        if (f_charge_state(g, k) && (model == 1 || model == 2 || model == 4)) {
            EFFECTIVE_CHARGE_CORR(iel, k);
        }
    }

    for (std::int32_t iel = 1; iel <= nelstot; ++iel) {
        if (zblmstar(g, k, iel) == 5) continue;
        const float scale = scalese(g, iel, k);
        for (std::int32_t j = 0; j <= innstop; ++j) {
            float sn = 0.0f;
            ZBL_SN(sn, iel, stopping_grid_energy(j, k), k);
            nnstop(iel, j, g, k) += sn * scale;
            if (flag_fitstop && iel == iel_fitstop) nuclearstopping(g, j, k) = sn * scale;
        }
    }

    if (stop_mol(g)) {
        for (std::int32_t mol = 1; mol <= nmols; ++mol) {
            if (f_stop_mol_iz1(g, k, mol)) molecule_entry(mol, k);
        }
    }

    if (innstop >= 1) {
        for (std::int32_t e = 1; e <= nelstot_final + nmols; ++e) {
            nnstop(e, 0, g, k) = nnstop(e, 1, g, k);
        }
    }

    if (flag_fitstop) {
        for (std::int32_t j = 0; j <= innstop; ++j) {
            nuclearstopping(g, j, 2) = nuclearstopping(g, j, 1);
        }
    }
}

}  // namespace qvr

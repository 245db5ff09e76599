#include "engine/driver/init_seam.hpp"

#include <string>

#include "engine/driver/buffers.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/driver/initnra.hpp"
#include "engine/input/channels.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/istop.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace {

template <class R, class... A>
std::function<R(A...)> missing(const char* name) {
    return [name](A...) -> R { stop(not_available_text(name)); };
}

InitSeam& table() {
    static InitSeam t = shipped_init_seam();
    return t;
}

}  // namespace

InitSeam shipped_init_seam() {
    InitSeam s;
    s.CHUCOEFF = missing<void>("CHUCOEFF");
    s.ENVVAR = [] { ENVVAR(); };
    s.BUFFERS = [] { BUFFERS(); };
    s.ISOTOPES = [] { ISOTOPES(); };
    s.MOL_DENSITY = [] { MOL_DENSITY(); };
    s.GET_NCH_ORIGINAL = [] { GET_NCH_ORIGINAL(); };
    s.STOPC00 = [] { STOPC00(); };
    s.NDATAIN = [] { NDATAIN(); };

    s.IREADGEO = [] { IREADGEO(); };
    s.READMS = [] { READMS(); };
    s.READMS_STOP = [] { READMS_STOP(); };

    s.CHPAR_REPEAT = missing<void>("CHPAR_REPEAT");

    s.INITSIMS = [] { INITSIMS(); };
    s.INITNRA = [] { INITNRA(); };
    s.INITNRP = [] { INITNRP(); };
    s.IANGLE_ONCE = missing<void>("IANGLE_ONCE");
    s.IANGLE = missing<void>("IANGLE");
    s.ICONV = missing<void>("ICONV");
    s.IKINEM_SIGMA_ONCE = missing<void>("IKINEM_SIGMA_ONCE");
    s.IKINEM_SIGMA = missing<void>("IKINEM_SIGMA");
    s.EMINFOILEMAXFOIL = missing<void>("EMINFOILEMAXFOIL");
    s.INONRUT = missing<void>("INONRUT");
    s.ZETA4STRAGG = missing<void>("ZETA4STRAGG");
    s.INONRUTNRATHETA = missing<void>("INONRUTNRATHETA");
    s.INONRERD = missing<void>("INONRERD");
    s.INONRERD_WRITEX = missing<void, std::int32_t&, std::int32_t&>("INONRERD_WRITEX");
    s.EFFICIENCY = missing<void>("EFFICIENCY");
    s.ISTOP = [] { ISTOP(); };

    s.CHANNEL2E = missing<float, std::int32_t&>("CHANNEL2E");

    s.EMINEDOUT = missing<void>("EMINEDOUT");
    s.BEAMFOIL = missing<void>("BEAMFOIL");
    s.FOIL = missing<void>("FOIL");
    return s;
}

InitSeam& init_seam() {
    return table();
}

void restore_init_seam() {
    table() = shipped_init_seam();
}

}  // namespace qvr

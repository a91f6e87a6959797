/*
 * Passes the paper's own XYZ as the white, which makes bare paper neutral.
 */
#include "tools/proof/proof_colour.h"

namespace nj4::proof {

Vec3 printedLab(const profilebuild::ForwardModel& model, const Coverage& c) {
    return profilebuild::xyzToLab(model.xyz({c[0], c[1], c[2], c[3]}), model.paperXyz());
}

}  // namespace nj4::proof

// Whether a colour can be printed: inside the printer model's gamut under the
// total ink limit, a small margin inside the boundary. Colours are CIELAB
// against D50 with the paper as white (media-relative).
#pragma once

#include "colour_math.h"
#include "gamut_surface.h"
#include "printer_space.h"

#include <memory>

namespace nj4::profilebuild {

class PrintableTest {
public:
    PrintableTest(const ForwardModel& model, double inkLimit);
    // Shares a printer space and chroma limit that the caller keeps alive.
    PrintableTest(const PrinterSpace& space, const ChromaLimit& limit);
    ~PrintableTest();
    bool printable(const Vec3& lab) const;
    // The colour in the printer's JAB (print viewing conditions, paper white).
    nj4::Jab jabOf(const Vec3& lab) const;

private:
    struct Owned;
    std::unique_ptr<Owned> owned_;
    const PrinterSpace* space_;
    const ChromaLimit* limit_;
    Vec3 paperWhite_;
};

}  // namespace nj4::profilebuild

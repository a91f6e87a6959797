/*
 * Turns one pixel's three amounts and code into eight channel bytes, working in ink amounts (0
 * none, 255 full) and complementing them before the ink curves, which every code passes through.
 */
#include "Drivers/separation/direct_inks.h"

#include <array>

#include "Drivers/separation/spot_inks.h"

namespace nj4 {

namespace {
constexpr int kNone = 255;  // row byte of no ink
constexpr int kCodeMask = 0x7F;
constexpr int kCodeColourAmounts = 0;
constexpr int kCodeBlackOnly = 1;
}  // namespace

void SeparateDirectInks(const InkConverter& inks, int& p1, int& p2, int& p3, int& p4, int& o5, int& o6, int& o7,
                        int& o8) {
    const int code = p4 & kCodeMask;
    if (code == kCodeColourAmounts) {
        // With bit 7 set, p4 is still 128 here and would count as black ink, so it is cleared
        // before it serves as the black amount.
        p4 = 0;
        o5 = o6 = 0;
        inks.generateBlack(p1, p2, p3, p4);
        inks.limitTotalInk(p1, p2, p3, p4, o5, o6);
        for (int* v : {&p1, &p2, &p3, &p4}) *v = kNone - *v;
        o5 = o6 = o7 = o8 = kNone;
    } else if (code == kCodeBlackOnly) {
        // Black alone skips black generation and the ink limit: amount 200 becomes byte 55.
        p4 = kNone - p1;
        p1 = p2 = p3 = kNone;
        o5 = o6 = o7 = o8 = kNone;
    } else {
        std::array<int, 8> ch{};
        AssignSpotInks(p1, p2, p3, code, ch);
        p4 = ch[0];
        p1 = ch[1];
        p2 = ch[2];
        p3 = ch[3];
        o5 = ch[4];
        o6 = ch[5];
        o7 = ch[6];
        o8 = ch[7];
        inks.generateBlack(p1, p2, p3, p4);
        inks.limitTotalInk(p1, p2, p3, p4, o5, o6);
        for (int* v : {&p1, &p2, &p3, &p4, &o5, &o6, &o7, &o8}) *v = kNone - *v;
    }
    inks.applyInkCurves(p1, p2, p3, p4, o5, o6, o7, o8);
}

}  // namespace nj4

/*
 * Turns ink mixes into printed colours and searches the other way for the mix that prints a wanted
 * colour. The constructor sets the viewing conditions from the paper white, then runs the
 * appearance model once per node of a regular ink grid; later colour lookups interpolate in that
 * table. The inversion is a damped least-squares search in one or two passes, each starting where
 * the caller or the previous pass left the control point. Apart from that control point, which the
 * caller owns, the methods only read what the constructor stored.
 */
#include "printer_space.h"

#include "grid_fit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nj4::profilebuild {

namespace {
// Far smaller than the table's cell width of 1/16, so a difference rarely reaches across a cell
// border, where the slope changes.
constexpr double kStep = 1e-4;            // finite-difference step of the Jacobian
constexpr int kFirstPassIterations = 12;  // the strong black preference only has to come near
constexpr int kMaxIterations = 40;
constexpr double kConverged = 1e-8;          // change of the objective that ends the search ...
// The relative part matters for targets outside the gamut: with 100 left in the objective, a gain
// below about 0.001 ends the search.
constexpr double kRelativeConverged = 1e-5;  // ... or this fraction of it

double distance2(const nj4::Jab& a, const nj4::Jab& b) {
    return (a.J - b.J) * (a.J - b.J) + (a.ac - b.ac) * (a.ac - b.ac) + (a.bc - b.bc) * (a.bc - b.bc);
}

// Solves the n×n system A x = b (n ≤ 4) by Gaussian elimination with partial
// pivoting; false when singular.
bool solveLinear(int n, double A[4][4], double b[4], double x[4]) {
    // Works in place: A and b are overwritten, so the caller has to fill them again for another
    // try.
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(A[r][col]) > std::fabs(A[pivot][col])) pivot = r;
        // The pivot is the largest entry left in its column, so failing here means the whole
        // column is practically zero and the divisions below would blow up.
        if (std::fabs(A[pivot][col]) < 1e-300) return false;
        std::swap(A[col], A[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < n; ++r) {
            double f = A[r][col] / A[col][col];
            for (int c = col; c < n; ++c) A[r][c] -= f * A[col][c];
            b[r] -= f * b[col];
        }
    }
    // Back substitution runs from the last row up, because each unknown needs those after it.
    for (int r = n - 1; r >= 0; --r) {
        double s = b[r];
        for (int c = r + 1; c < n; ++c) s -= A[r][c] * x[c];
        x[r] = s / A[r][r];
    }
    return true;
}
}  // namespace

// The model is kept by reference and must outlive this object.
PrinterSpace::PrinterSpace(const ForwardModel& model, double inkLimit, const BlackStrategy& black)
    : model_(model), inkLimit_(inkLimit), black_(black) {
    // Written as a negated range so that NaN is refused too.
    if (!(inkLimit >= 1.0 && inkLimit <= 4.0))
        throw std::invalid_argument("the ink limit must lie between 100 and 400 %");
    Vec3 paper = model.paperWhite();
    // Both whites and the viewing conditions must be in place before the first exactJab, which
    // converts through colour_.
    colour_.printWhite = {paper[0], paper[1], paper[2]};
    colour_.display.labWhite = colour_.printWhite;
    nj4::ResetViewingConditions(colour_);
    jabNodes_.resize(std::size_t(kJabGrid) * kJabGrid * kJabGrid * kJabGrid * 3);
    std::size_t n = 0;
    const double step = 1.0 / (kJabGrid - 1);
    // K varies fastest and C slowest, three numbers per node; jabOfInks relies on this order. The
    // grid also covers mixes above the ink limit, since inksAt applies the limit before any
    // lookup.
    for (int c = 0; c < kJabGrid; ++c)
        for (int m = 0; m < kJabGrid; ++m)
            for (int y = 0; y < kJabGrid; ++y)
                for (int k = 0; k < kJabGrid; ++k) {
                    const nj4::Jab jab = exactJab({c * step, m * step, y * step, k * step});
                    jabNodes_[n++] = jab.J;
                    jabNodes_[n++] = jab.ac;
                    jabNodes_[n++] = jab.bc;
                }
    // Comes last because it interpolates in the finished table. The constructor's parameter hides
    // the method of the same name, hence the explicit this.
    blackJ_ = this->black().J;
}

// With a limit of 3 and all four controls at 1, K keeps 1 and the other three share the remaining
// 2, so each becomes 0.667. With a limit of 1 and full K they drop to zero.
Cmyk PrinterSpace::inksAt(const Control& p) const {
    Cmyk inks{p[0], p[1], p[2], black_.useBlack ? p[3] : 0.0};
    const double colour = inks.c + inks.m + inks.y;
    if (colour + inks.k > inkLimit_ && colour > 0.0) {
        const double scale = std::max(0.0, inkLimit_ - inks.k) / colour;
        inks.c *= scale;
        inks.m *= scale;
        inks.y *= scale;
    }
    return inks;
}

nj4::Jab PrinterSpace::exactJab(const Cmyk& inks) const {
    Vec3 xyz = model_.printXyz({inks.c, inks.m, inks.y, inks.k});
    return nj4::XYZ_To_PrintJAB(colour_, {xyz[0], xyz[1], xyz[2]});
}

nj4::Jab PrinterSpace::jabOfInks(const Cmyk& inks) const {
    nj4::Jab out;
    forEachCorner(kJabGrid, locateCell(kJabGrid, {inks.c, inks.m, inks.y, inks.k}), [&](int n, double w) {
        const double* v = &jabNodes_[std::size_t(n) * 3];
        out.J += w * v[0];
        out.ac += w * v[1];
        out.bc += w * v[2];
    });
    return out;
}

// With startJ 70, a printer black at J 20 and a neutral target at J 45, s is 0.5 and so is the
// result. At that lightness the default chroma scale grows to 30 × 1.75 = 52.5, so a target of
// that chroma gets 0.25. The lower bound of 1 on the divisor covers a black close to or lighter
// than startJ.
double PrinterSpace::preferredBlack(const nj4::Jab& t) const {
    if (!black_.useBlack || t.J >= black_.startJ) return 0.0;
    const double s = std::clamp((black_.startJ - t.J) / std::max(1.0, black_.startJ - blackJ_), 0.0, 1.0);
    // Saturated colours want less black, except in the darkest tones, which
    // only black reaches.
    const double C = std::hypot(t.ac, t.bc) / (black_.chromaScale * (1.0 + black_.darkChromaScale * s * s));
    return std::pow(s, black_.exponent) / (1.0 + C * C);
}

// The second pass is anchored to the first one's result, because solve takes its starting mix on
// entry. At weight 100, missing the preferred black by 0.1 costs as much as a colour error of one
// JAB unit; at weight 1, only a hundredth of that.
double PrinterSpace::invert(const nj4::Jab& target, Control& p) const {
    if (black_.useBlack) solve(target, p, black_.firstWeight, kFirstPassIterations);
    return solve(target, p, black_.weight, kMaxIterations);
}

double PrinterSpace::solve(const nj4::Jab& target, Control& p, double blackWeight, int iterations) const {
    const int n = black_.useBlack ? 4 : 3;
    const double kWant = preferredBlack(target);
    // Square roots, because the objective squares the residuals and so restores the weights.
    const double w = std::sqrt(blackWeight), stay = std::sqrt(black_.stay);
    const Control start = p;
    constexpr int kResiduals = 8;
    // Residuals: three colour differences, the weighted black preference and
    // the pull towards the start.
    auto residuals = [&](const Control& q, const nj4::Jab& at, double r[kResiduals]) {
        r[0] = target.J - at.J;
        r[1] = target.ac - at.ac;
        r[2] = target.bc - at.bc;
        r[3] = n == 4 ? w * (kWant - q[3]) : 0.0;
        for (int a = 0; a < 4; ++a) r[4 + a] = a < n ? stay * (start[a] - q[a]) : 0.0;
    };
    auto objective = [](const double r[kResiduals]) {
        double s = 0.0;
        for (int k = 0; k < kResiduals; ++k) s += r[k] * r[k];
        return s;
    };

    nj4::Jab at = jabAt(p);
    double r[kResiduals];
    residuals(p, at, r);
    double err = objective(r);
    double damping = 1e-3;
    for (int it = 0; it < iterations; ++it) {
        // Jacobian of the residuals by one-sided differences, stepping inwards at the faces.
        double Jm[kResiduals][4] = {};
        for (int a = 0; a < n; ++a) {
            Control q = p;
            // At a control of 1 the step is negative; dividing by the signed h still gives the
            // right slope.
            const double h = q[a] + kStep <= 1.0 ? kStep : -kStep;
            q[a] += h;
            nj4::Jab d = jabAt(q);
            double rq[kResiduals];
            residuals(q, d, rq);
            for (int k = 0; k < kResiduals; ++k) Jm[k][a] = (rq[k] - r[k]) / h;
        }
        double JtJ[4][4] = {}, Jtr[4] = {};
        for (int a = 0; a < n; ++a) {
            // Subtracting puts the minus sign of the descent direction into the right-hand side,
            // so the solved step is added to p.
            for (int k = 0; k < kResiduals; ++k) Jtr[a] -= Jm[k][a] * r[k];
            for (int b = 0; b < n; ++b)
                for (int k = 0; k < kResiduals; ++k) JtJ[a][b] += Jm[k][a] * Jm[k][b];
        }
        bool improved = false;
        for (int tries = 0; tries < 8 && !improved; ++tries) {
            double A[4][4] = {}, b[4] = {}, step[4] = {};
            for (int a = 0; a < n; ++a) {
                b[a] = Jtr[a];
                // Damping in proportion to the diagonal treats strong and weak inks alike. It also
                // keeps the system solvable where the ink limit makes C, M and Y dependent on each
                // other.
                for (int c = 0; c < n; ++c) A[a][c] = JtJ[a][c] + (a == c ? damping * (JtJ[a][a] + 1e-9) : 0.0);
            }
            if (!solveLinear(n, A, b, step)) {
                damping *= 10.0;
                continue;
            }
            Control q = p;
            // The step is cut back to the box before it is judged, so the error compared below
            // belongs to a mix that can really be used.
            for (int a = 0; a < n; ++a) q[a] = std::clamp(p[a] + step[a], 0.0, 1.0);
            nj4::Jab qa = jabAt(q);
            double rq[kResiduals];
            residuals(q, qa, rq);
            const double qe = objective(rq);
            // Only a strict gain is taken, so the objective never rises; otherwise more damping
            // gives a shorter step on the next try.
            if (qe < err) {
                const double gain = err - qe;
                p = q;
                at = qa;
                std::copy(rq, rq + kResiduals, r);
                err = qe;
                damping = std::max(damping * 0.3, 1e-7);
                improved = true;
                if (gain < kConverged + kRelativeConverged * err) return distance2(at, target);
            } else {
                damping *= 10.0;
            }
        }
        if (!improved) break;
    }
    // Colour error alone, without the black and starting-mix terms that steered the search, so
    // results can be compared between targets.
    return distance2(at, target);
}

}  // namespace nj4::profilebuild

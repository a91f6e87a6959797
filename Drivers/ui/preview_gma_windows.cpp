/*
 * Gives one soft proof window its window list and colour graph, neither of which blocks it.
 * Requests from the preview form arrive through the virtual methods, while the list calls back
 * through three hooks, so control runs both ways. Records are read from the driver's colour core
 * at the moment of use, so the core, the driver and the form must outlive these windows.
 */
#include "Drivers/ui/preview_gma_windows.h"

#include "Drivers/Gamut/tools/colour_graph_form.h"
#include "Drivers/Gamut/tools/gma_window_layout.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"
#include "Drivers/Gamut/tools/window_holder_form.h"
#include "Drivers/plugin/driver.h"
#include "platform/system.h"

namespace nj4::ui {
namespace {

class PreviewGmaWindows : public GmaPreviewWindows {
public:
    // d.Colour must not be null here. Members are built in declaration order, so source_ is ready
    // before list_ takes it and is destroyed after it.
    PreviewGmaWindows(TFPREVIEWGMA& form, Driver& d)
        : form_(form), d_(d), source_(*d.Colour, d.Preview),
          list_(source_, platform::hostProgramFolder(), printCallback(d), &form), graph_(d.Colour->colour, &form) {
        list_.setModal(false);
        graph_.setModal(false);
        list_.hooks.editRecord = [this](const GmaSettings& g) { form_.LoadRecord(g, true); };
        list_.hooks.showPreview = [this] {
            form_.raise();
            form_.activateWindow();
        };
        list_.hooks.addAll = [this] { form_.AddAllClick(); };
    }

    // The working record takes the window's number, as the window does.
    void AddWindow(const GmaSettings&, const QImage& proof, bool original) override {
        GmaSettings& working = d_.Colour->gma.working;
        if (original) {
            list_.AddOriginal(working);
        } else {
            // The count is taken before the new window is added: with two windows listed, the
            // number passed is 2.
            working.description.set(NumberedDescription(working.description.str(), int(list_.windows().size())));
            list_.AddWindow(working, proof);
        }
        ShowList();
    }
    void ShowList() override {
        list_.show();
        list_.raise();
    }
    bool HasWindows() const override { return !list_.windows().empty(); }
    void ClearWindows() override { list_.FreeWindows(); }
    void CascadeList() override { list_.CascadeWindows(); }
    void ShowGraph(int anchor) override {
        graph_.ShowGraph(d_.Colour->gma.working, anchor);
        graph_.show();
        graph_.raise();
    }
    void FollowAnchor(int anchor) override {
        // A hidden graph is skipped; ShowGraph hands it the record and anchor afresh.
        if (graph_.isVisible()) graph_.ShowGraph(d_.Colour->gma.working, anchor);
    }
    void Samples() override { list_.PrintSamples(); }

private:
    // The driver's callback as it is when a window prints (installed before the preview opens).
    static PreviewPrintCallback printCallback(Driver& d) {
        // Captures the driver by reference, so PreviewPrint is read at each call.
        return [&d](std::int32_t kind, const nj4_bitmap* bitmap, std::int32_t h, std::int32_t v) {
            PrintThroughPreview(d.PreviewPrint, kind, bitmap, h, v);
        };
    }

    TFPREVIEWGMA& form_;
    Driver& d_;
    SoftProofSource source_;
    TFWINDOWHOLDER list_;
    TFCOLORGRAPH graph_;
};

}  // namespace

std::unique_ptr<GmaPreviewWindows> MakePreviewGmaWindows(TFPREVIEWGMA& form, Driver& d) {
    return std::make_unique<PreviewGmaWindows>(form, d);
}

void InstallPreviewGmaWindows() { SetGmaPreviewWindowsFactory(MakePreviewGmaWindows); }

}  // namespace nj4::ui

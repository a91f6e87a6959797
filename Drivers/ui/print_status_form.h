// Tprintstatusform, "Printer Status...": the status window of a job. It
// shows what the status model computes (stage, times, sizes, speeds, the
// progress, the composite preview, the separation view and the ink
// coverage) and hands its buttons to the model: Abort, Pause, the ink
// choice. It is a StatusView: the model opens, refreshes and closes it, and
// its message processing runs inside the job's entry points.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Drivers/plugin/job_windows.h"
#include "Drivers/status/coverage_graph.h"
#include "Drivers/status/status_view.h"
#include "platform/spooler.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QRadioButton;

namespace nj4::ui {

class BarGauge;
class HostWindowLock;
class JobAnimation;
class NeedleGauge;

// How "Queue" finds and opens a queue's page; tests put their own in.
struct QueueServices {
    std::function<std::vector<platform::PrinterEntry>()> listPrinters = platform::listPrinters;
    std::function<bool(const std::string& page)> openPage;  // default: the desktop's opener
};

class Tprintstatusform : public QWidget, public status::StatusView {
public:
    static constexpr int kWidth = 480;
    static constexpr int kGraphWidth = 404;
    static constexpr int kGraphHeight = 150;

    explicit Tprintstatusform(const StatusWindowContext& context, QWidget* parent = nullptr);
    ~Tprintstatusform() override;

    void setQueueServices(QueueServices services) { queue_ = std::move(services); }

    // StatusView
    void statusOpened(const status::StatusModel& model) override;
    void statusRefreshed(const status::StatusModel& model) override;
    void previewRowDrawn(const status::StatusModel& model, int row) override;
    void previewCleared(const status::StatusModel& model) override;
    void coverageUpdated(const status::StatusModel& model) override;
    void statusClosed(const status::StatusModel& model) override;
    void processMessages(status::StatusModel& model) override;

    // Handlers, one per control.
    void dabortClick();
    void dpauseClick(bool down);
    void ddetailsClick(bool down);
    void dqueueClick();
    void flatButtonClick();
    void inkRadioClick(int ink);
    void cbgrayscaleClick(bool on);
    void cbincludepaperClick(bool on);

    // What the pictures show now.
    QImage previewImage() const;
    QImage separationImage() const;
    QImage graphImage() const;
    // Page by its title ("Printjob Status", "Print Preview", ...).
    bool showPage(const QString& title);
    QStringList pageTitles() const;
    bool hostWindowsLocked() const { return lock_ != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeJobPage();
    QWidget* makePreviewPage();
    QWidget* makeSeparationPage();
    QWidget* makeCoveragePage();
    void placeWindow(bool detailsDown);
    void showCoverage(const status::StatusModel& model);
    // The rows drawn and the coverage updated since the last refresh.
    void showPendingPictures(const status::StatusModel& model);
    void syncButtons();
    // The picture `novajet4 gui status --screenshot` asked for, once.
    void takeRequestedPicture();

    StatusWindowContext context_;
    QueueServices queue_;
    status::CoverageGraph graph_;
    std::unique_ptr<HostWindowLock> lock_;
    bool closing_ = false;
    bool pictureTaken_ = false;
    bool previewDue_ = false;
    bool coverageDue_ = false;

    JobAnimation* gifani_ = nullptr;
    QLabel* imageError_ = nullptr;
    QLabel* labelStage_ = nullptr;
    QPushButton* dabort_ = nullptr;
    QPushButton* dpause_ = nullptr;
    QPushButton* ddetails_ = nullptr;
    QToolButton* flatButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QTabWidget* pages_ = nullptr;

    QLabel *labelJobname_, *labelPageno_, *labelElapsed_, *labelRemaining_, *labelTotaltime_, *labelSent_,
        *labelTotalsize_, *labelRes_, *labelJobsize_, *labelScanline_, *labelThroughput_, *labelSpeed_,
        *labelPrintername_, *labelPrinterdesc_;
    NeedleGauge* needle_ = nullptr;

    QWidget *previewFrame_, *previewShadow_;
    QLabel* imagePreview_ = nullptr;
    BarGauge* previewGauge_ = nullptr;

    QWidget *sepFrame_, *sepShadow_, *sepOutline_;
    QLabel* imagesep_ = nullptr;
    QButtonGroup* inks_ = nullptr;
    std::vector<QRadioButton*> inkRadios_;  // by ink channel
    QCheckBox* cbgrayscale_ = nullptr;
    QLabel* labelCoverage_ = nullptr;

    std::vector<BarGauge*> inkGauges_;  // by ink channel
    std::vector<QLabel*> inkPercents_;  // by ink channel
    QCheckBox* cbincludepaper_ = nullptr;
    QWidget* paintGraph_ = nullptr;
};

}  // namespace nj4::ui

// Tfspoolfile, "Spooling Print File": the window of the spool file sender.
// Centred on the screen and modal for the host while the file is sent; it
// shows the queue entry, the file, its size, the data sent and the progress,
// with Abort (only while data is sent), Pause, the animation and the error
// picture. It is the sender's SpoolView: the transfer runs in the entry
// point and processes the window's events after every block.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "Drivers/spool/send_spool_file.h"
#include "Drivers/spool/spool_print_job.h"
#include "Drivers/spool/spool_view.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace nj4::platform {
class UserInteraction;
}

namespace nj4::ui {

class JobAnimation;

class Tfspoolfile : public QDialog, public spool::SpoolView {
public:
    Tfspoolfile(std::string fileName, int queueIndex, platform::UserInteraction& ui, QWidget* parent = nullptr);
    ~Tfspoolfile() override;

    // Shows the window, sends the file through `services` (its view is
    // this window) and closes it; the sender's result.
    std::uint8_t run(spool::SpoolServices& services);

    // SpoolView
    void spoolChanged(const spool::SpoolProgress& progress) override;
    void spoolFinished(const spool::SpoolProgress& progress) override;
    void processMessages(spool::SpoolControls& controls) override;

    void dabortClick();
    void dpauseClick(bool down);

    std::uint8_t result() const { return result_; }
    int progressValue() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape asks as closing does

private:
    void centre();
    void takeRequestedPicture();

    std::string fileName_;
    int queueIndex_;
    platform::UserInteraction& ui_;
    std::uint8_t result_ = 0;
    spool::SpoolControls* controls_ = nullptr;  // the running transfer's
    bool transferRunning_ = false;
    bool abortShown_ = false;
    bool pictureTaken_ = false;

    JobAnimation* animation_ = nullptr;
    QLabel* imageError_ = nullptr;
    QLabel* labelQueue_ = nullptr;
    QLabel* labelFilename_ = nullptr;
    QLabel* labelFilesize_ = nullptr;
    QLabel* labelDatasent_ = nullptr;
    QPushButton* dabort_ = nullptr;
    QPushButton* dpause_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace nj4::ui

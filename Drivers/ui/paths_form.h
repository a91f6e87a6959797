// "System Path Editor": one field with a browse button per system folder,
// grouped under "Work files", "System Files" and "Output"; "Default" fills
// the defaults, "OK" asks before storing (paths_edit.h holds the rules).
#pragma once

#include <QDialog>

#include <array>

#include "Drivers/ui/paths_edit.h"

class QLineEdit;
class QPushButton;

namespace nj4 {

class Tfpaths : public QDialog {
    Q_OBJECT
public:
    Tfpaths(platform::RegistryStore& store, platform::UserInteraction& ui, const PathDefaults& defaults,
            QWidget* parent = nullptr);

    // The fields as shown.
    PathFields Fields() const;
    QLineEdit* Field(const char* valueName) const;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate();
    void btnDefaultClick();
    void btnOKClick();
    void BrowseClick(std::size_t field);

private:
    void Show(const PathFields& fields);

    platform::RegistryStore& store_;
    platform::UserInteraction& ui_;
    PathDefaults defaults_;
    std::array<QLineEdit*, 10> edits_{};
};

}  // namespace nj4

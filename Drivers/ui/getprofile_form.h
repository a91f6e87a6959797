// Tfgetprofile: the profile manager. The user finds a colour profile of the
// profile folder through five category filters and a tree, sees its gamut
// diagram, tone curves and details, imports, compiles, flushes the cached
// pictures, and selects one. The lists and the file commands are plain code
// in profile_catalog.h.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/ui/profile_catalog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace nj4 {
struct Driver;

class Tfgetprofile : public QDialog {
    Q_OBJECT
public:
    Tfgetprofile(Driver& d, QWidget* parent = nullptr);
    ~Tfgetprofile() override;

    // Chooses the driver's printer type (title case) when it is listed, then
    // selects the first profile whose file name equals `currentProfile`
    // ignoring case.
    void Preselect(const std::string& currentProfile, const std::string& driverIdentifier);
    const std::string& ChosenPath() const { return chosen_; }
    const std::filesystem::path& CurrentProfile() const { return current_; }

    void FillFilters();
    void BuildTree();
    void SelectTreeItem(QTreeWidgetItem* item);
    void btnSelectClick();
    void Compile();
    void ImportProfile();
    void FlushCached();
    void WebUpdate();
    void OpenFile();
    void SetPaths();

    QTreeWidget* tvProfiles = nullptr;
    std::array<QComboBox*, ui::kCatalogCategories> cbFilters{};
    QPlainTextEdit* memoInfo = nullptr;
    QLabel* imgGamut = nullptr;
    QLabel* imgCurves = nullptr;
    QLabel* lblNotCompiled = nullptr;
    QCheckBox* cbCompiled = nullptr;
    QPushButton* btnSelect = nullptr;
    QPushButton* btnCompile = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnWebUpdate = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnCancel = nullptr;
    QAction* actCompile = nullptr;
    QAction* actOpenFile = nullptr;
    QLabel* pnlMatches = nullptr;
    QLabel* pnlProfile = nullptr;

private:
    void ShowProfile(const std::filesystem::path& file);
    void AddNodes(QTreeWidgetItem* parent, const std::vector<ui::CatalogNode>& nodes);

    Driver& d_;
    std::filesystem::path folder_;
    std::vector<ui::Tpdata> catalog_;
    std::filesystem::path current_;
    std::string chosen_;
};

// The identifier the driver's callers preselect the printer type with.
inline constexpr const char* kDriverIdentifier = "Novajet_4";

// Opens the manager modally; the chosen profile's full path on "Select",
// otherwise empty.
std::string ChooseProfile(Driver& d, const std::string& currentProfile, const std::string& driverIdentifier);

// The command that compiles a profile: the novajet4 program found in the
// profile folder, then in the host program's folder, then on PATH; empty when
// there is none.
std::filesystem::path ProfileCompilerProgram(const std::filesystem::path& profileFolder);

}  // namespace nj4

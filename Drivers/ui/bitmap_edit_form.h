// Tfolepic, "Edit Bitmap Image": the caller's picture is written to a
// temporary PNG and opened in the desktop's registered image editor
// (platform/desktop_editor.h); "Apply" becomes available once the editor has ended and
// reads the edited file back into the picture. "Cancel" leaves the picture
// as it was. Without a registered editor a message says so and only
// "Cancel" remains.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace nj4::ui {

// The command that opens a file in the editor; empty when there is none.
using EditorLookup = std::function<std::vector<std::string>(const std::string& file)>;

// How often the window looks whether the editor has ended.
inline constexpr int kEditorPollMs = 500;
inline constexpr const char* kEditFileName = "~temp.png";

class Tfolepic : public QDialog {
public:
    explicit Tfolepic(QImage& picture, EditorLookup lookup = {}, QWidget* parent = nullptr);
    ~Tfolepic() override;

    // Writes the picture and starts the editor; runs once, after the window
    // first appears (tests call it directly).
    void StartEditing();
    // Enables "Apply" exactly when an editor was started and has ended.
    void PollEditor();
    void Apply();

    QPushButton* btnApply = nullptr;
    QString statusText() const;
    const std::string& editFile() const { return file_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QImage& picture_;
    EditorLookup lookup_;
    QLabel* view_;
    QLabel* status_;
    QTimer* poll_;
    std::string file_;
    int pid_ = -1;
    bool started_ = false, ended_ = false;
};

}  // namespace nj4::ui

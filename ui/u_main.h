#pragma once
// The main window: menu, toolbar, drawn title and the status display through
// which the converter shows its progress.

#include "conv_ui.h"
#include "paint_turns.h"

#include <QByteArray>
#include <QIcon>
#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace tomrel32 {

class BevelPanel;
class EtchedToolBar;
class OpenDialog;

class Tf_main : public QMainWindow, public ConvUi {
    Q_OBJECT
public:
    // Builds the whole window with its status display hidden, and draws the title (FormCreate).
    explicit Tf_main(QWidget* parent = nullptr);

    // Draws the title into fl_title once, when the window is created.
    void FormCreate();
    // Open command: hides the status display, lets the user choose the input
    // file and requests its conversion.
    void O1Click();
    // Derives the output beside the input at path (file system bytes), asks
    // for consent (and again when the output file exists), then converts.
    // File errors leave as FileError.
    void conv_request(const QByteArray& path);
    // Requests the conversion of the file at path (file system bytes) once the
    // event loop runs, as a dropped file or one named on the command line is:
    // the status display is hidden, then conv_request() asks for consent.
    void request_file_later(const QByteArray& path);
    // Exit command: closes the window, which ends the program.
    void Exit1Click();
    // Help command: shows the contents of the help file TOMREL32.HLP.
    void Contents1Click();
    // About command: shows the About box modally.
    void About1Click();

    void set_status_hidden() override;
    void set_status_processing() override;
    void set_status_count(std::int64_t count) override;
    bool confirm(std::string_view text) override;
    void inform(std::string_view text) override;
    // Handles pending paint requests, at most once per PaintTurns interval.
    void keep_painted() override;

protected:
    void showEvent(QShowEvent* event) override;
    // A single local file dropped on the window is requested as if chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_client();
    void build_menu();
    void build_toolbar();
    void build_status_display();
    void paint_now();
    QAction* new_command(const char* name, const QString& caption, void (Tf_main::*handler)());

    const std::array<QIcon, 3> ImageList1;
    QWidget* client_ = nullptr;
    QMenu* File1 = nullptr;
    QAction* O1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* About1 = nullptr;
    EtchedToolBar* ToolBar1 = nullptr;
    QToolButton* tb_exit = nullptr;
    QToolButton* tb_open = nullptr;
    QToolButton* tb_help = nullptr;
    QLabel* fl_title = nullptr;
    QLabel* fl_kensu = nullptr;
    BevelPanel* Panel1 = nullptr;
    QLabel* fl_kensu2 = nullptr;
    OpenDialog* OpenDialog1 = nullptr;
    PaintTurns paint_turns_;
    bool placed_on_screen_ = false;
    bool request_running_ = false;
};

} // namespace tomrel32

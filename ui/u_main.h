#pragma once
// The main window: menu, toolbar, drawn title and the status display that
// shows how a conversion goes and how it ended.

#include "conv_ui.h"
#include "conversion.h"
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
    // for consent (and again when the output file exists), then converts and
    // shows how the run ended. File errors leave as FileError.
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

    // Status display: caption and panel invisible.
    void set_status_hidden();
    // Status display: "処理中", the window repainted before this returns.
    void set_status_processing();
    // Status display: the record count in decimal followed by "件".
    void set_status_count(std::int64_t count);

    // The item limit question in the confirmation box; true only on OK.
    bool go_past_item_limit() override;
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
    // The status display and the box that tell how a run ended.
    void show_outcome(const ConversionResult& result);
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

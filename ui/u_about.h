#pragma once
// The About box: the program's name, version and description.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tomrel32 {

class BevelPanel;

class Tf_About : public QDialog {
    Q_OBJECT
public:
    // Builds the box, hidden; it is centred on the screen when first shown and
    // keeps its position afterwards.
    explicit Tf_About(QWidget* parent = nullptr);

    // OK: closes the box with the result OK.
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape does not close the box: it has no Cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_labels();

    BevelPanel* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;
    bool placed_on_screen_ = false;
};

// The About box, created hidden at start-up after the main window.
extern Tf_About* f_About;

} // namespace tomrel32

// The About box: its controls, and how it is shown, answered and closed.

#include "ui_test_support.h"

#include "u_about.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <memory>

using tomrel32::Tf_About;

// Checks Tf_About against fixed expectations, on a box that init() builds anew for each test
// function and each data row, so a box moved or closed by one test never reaches the next. Tests
// of frame, texts, fonts and geometry read the box without showing it. Tests of closing and
// placement go through run_modally(), whose visitor acts inside the modal loop and stores what it
// saw in locals or the ModalVisit. The checks on those follow once exec() has returned.
class TestAboutBox : public QObject {
    Q_OBJECT
    std::unique_ptr<Tf_About> about;

    // Runs the box modally with act as its visitor; returns its result.
    int run_modally(ModalVisit& visit, const std::function<void()>& act)
    {
        // Queued before exec(), which blocks until the box closes: the zero timer set here fires
        // inside the loop that exec() starts. act is captured by reference, so it has to live
        // until exec() returns.
        visit_modal(visit, [&](QWidget*) { act(); });
        return about->exec();
    }
    QPushButton* ok_button() { return about->findChild<QPushButton*>(QStringLiteral("OKButton")); }

private slots:
    void init() { about = std::make_unique<Tf_About>(); }
    void cleanup() { about.reset(); }

    void frame()
    {
        QCOMPARE(about->windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(about->size(), QSize(298, 205));
        // Equal minimum and maximum sizes are what keep the user from resizing the box.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(about->isHidden());
        const Qt::WindowFlags flags = about->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // The three hints are joined first, so a single one of them being set fails the check.
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
        QCOMPARE(about->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(about->font().pixelSize(), 12);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("designed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixel_size");
        QTest::addColumn<bool>("underlined");
        QTest::newRow("ProductName") << "ProductName" << QRect(72, 16, 128, 16) << "トムレル３２" << "ＭＳ ゴシック" << 16 << true;
        QTest::newRow("Version") << "Version" << QRect(96, 40, 87, 15) << "Version　１．1" << "ＭＳ Ｐゴシック" << 15 << false;
        // An empty text makes labels() skip the text comparison for this row; place, size and font
        // are still checked.
        QTest::newRow("Copyright") << "Copyright" << QRect(8, 80, 126, 12) << "" << "ＭＳ Ｐゴシック" << 12 << false;
        QTest::newRow("Comments") << "Comments" << QRect(8, 104, 249, 15) << "ノーツビュー ｔｏ ＣＳＶファイルコンバータ"
                                  << "ＭＳ Ｐゴシック" << 15 << false;
    }
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QRect, designed);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixel_size);
        QFETCH(bool, underlined);
        auto* label = about->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Panel1"));
        // pos() counts from the parent, so 72, 16 for ProductName is measured from the corner of
        // Panel1, not of the window. The corner must match exactly, while the size has only a
        // lower bound.
        QCOMPARE(label->pos(), designed.topLeft());
        // Sized to its text, never smaller than designed, so nothing is cut off.
        QVERIFY(label->width() >= designed.width() && label->height() >= designed.height());
        QVERIFY(label->width() >= label->sizeHint().width());
        if (!text.isEmpty())
            QCOMPARE(label->text(), text);
        QCOMPARE(label->font().family(), family);
        QCOMPARE(label->font().pixelSize(), pixel_size);
        QCOMPARE(label->font().underline(), underlined);
        // family() above returns just the name that was asked for. QFontInfo reports the face
        // really matched, so this line depends on the fonts installed where the test runs.
        QVERIFY(QFontInfo(label->font()).family().startsWith("IPA"));
    }

    void product_name_is_blue()
    {
        auto* label = about->findChild<QLabel*>(QStringLiteral("ProductName"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }

    void icon_at_its_own_size()
    {
        auto* icon = about->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        QCOMPARE(icon->geometry(), QRect(16, 16, 33, 33));
        // The 32 x 32 picture sits unscaled at the top left of a 33 x 33 label, which leaves one
        // free pixel column at the right and one row at the bottom.
        QCOMPARE(icon->pixmap().size(), QSize(32, 32));
        QVERIFY(!icon->hasScaledContents());
        QCOMPARE(icon->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QVERIFY(!icon->pixmap().hasAlphaChannel());
    }

    void panel_and_button()
    {
        QCOMPARE(about->findChild<QWidget*>(QStringLiteral("Panel1"))->geometry(), QRect(8, 8, 281, 145));
        QCOMPARE(ok_button()->geometry(), QRect(111, 164, 75, 25));
        QCOMPARE(ok_button()->text(), QStringLiteral("OK"));
        // The "enter" row of closing() relies on this: Enter sent to the dialog clicks its default
        // button.
        QVERIFY(ok_button()->isDefault());
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << "click";
        QTest::newRow("Enter, the default button") << "enter";
        QTest::newRow("title-bar close") << "close";
    }
    void closing()
    {
        QFETCH(QString, how);
        ModalVisit visit;
        run_modally(visit, [&] {
            // "click" and "enter" are matched by name; the remaining row, "close", takes the last
            // branch.
            if (how == "click")
                QTest::mouseClick(ok_button(), Qt::LeftButton);
            else if (how == "enter")
                QTest::keyClick(about.get(), Qt::Key_Return);
            else
                about->close();
        });
        QCOMPARE(visit.modal, about.get());
        // visit_modal() closes a box that act left open, so the box ends up hidden either way.
        // Only left_open tells whether the tested action closed it.
        QVERIFY(!visit.left_open);
        QVERIFY(about->isHidden());
    }

    void escape_does_not_close()
    {
        ModalVisit visit;
        // Starts false so that the check below also fails if the visitor never ran.
        bool still_shown = false;
        const int result = run_modally(visit, [&] {
            QTest::keyClick(about.get(), Qt::Key_Escape);
            // Read between the two actions: Escape must have left the box up, and the OK click
            // that follows is what ends exec(), with Accepted. An Escape that rejected the dialog
            // would give Rejected instead.
            still_shown = about->isVisible();
            ok_button()->click();
        });
        QVERIFY(still_shown);
        QVERIFY(!visit.left_open);
        QCOMPARE(result, int(QDialog::Accepted));
    }

    void centred_first_then_keeps_its_place()
    {
        ModalVisit first, second;
        QPoint offset_from_centre, second_place;
        run_modally(first, [&] {
            // Measured while the box is up, as its place is settled only when it is shown. The
            // frame is included, so the whole window is centred, not just its contents.
            offset_from_centre = about->frameGeometry().center() - about->screen()->availableGeometry().center();
            // Moves the box well away from the centre, so the second run can tell a kept place
            // from a new centring.
            about->move(40, 30);
            ok_button()->click();
        });
        run_modally(second, [&] {
            second_place = about->pos();
            ok_button()->click();
        });
        QVERIFY(!first.left_open && !second.left_open);
        // manhattanLength() is |dx| + |dy|: an offset of (1, 1) passes and (2, 1) fails. The slack
        // takes up the rounding of QRect::center(), which for a width of 298 gives left + 148.
        QVERIFY2(offset_from_centre.manhattanLength() <= 2, qPrintable(QString::number(offset_from_centre.manhattanLength())));
        QCOMPARE(second_place, QPoint(40, 30));
    }
};

// Expands to main(), which creates the application object before the test object, since no widget
// can exist without one.
TOMREL32_UI_TEST_MAIN(TestAboutBox)
#include "test_u_about.moc"

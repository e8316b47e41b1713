#include "about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "own_title_bar.h"
#include "platform/x11/exact_size.h"
#include "platform/x11/screen_placement.h"
#include "window/icons.h"

namespace mofu {

namespace {

QFont FontOf(const QString& face, int pixelHeight) {
    QFont font(face);
    font.setPixelSize(pixelHeight);
    return font;
}

QPalette WithColour(QPalette palette, QPalette::ColorRole role, const QColor& colour) {
    palette.setColor(role, colour);
    return palette;
}

// A label at its designed place and size; GrowToFit widens it when shown.
QLabel* DesignedLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                      const QFont& font, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setPalette(WithColour(label->palette(), QPalette::WindowText, colour));
    label->setGeometry(place);
    return label;
}

// A substituted face may be wider than the designed one: the label grows so that its text
// is never cut off. Measuring opens the face's font file, so it waits for the first showing
// rather than holding up start-up.
void GrowToFit(QLabel* label) {
    label->resize(label->size().expandedTo(label->sizeHint()));
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("AboutBox"));
    new ScreenPlacement(this, ScreenPlacement::Rule::kCentre, ScreenPlacement::When::kEveryShowing);
    KeepExactSize(this);
    setWindowTitle(QStringLiteral("Version"));
    setFixedSize(294, 214);
    setFont(FontOf(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setPalette(WithColour(palette(), QPalette::WindowText, Qt::black));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 277, 158);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(WithColour(Panel1->palette(), QPalette::Window, Qt::black));

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    const QPixmap picture = ProgramIconPixmap();
    ProgramIcon->setPixmap(picture);
    ProgramIcon->setGeometry(
        QRect(QPoint(28, 8), picture.isNull() ? QSize(64, 64) : picture.size()));

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    ProductName =
        DesignedLabel(Panel1, "ProductName", QStringLiteral("もふつみき"), QRect(106, 16, 125, 27),
                      FontOf(QStringLiteral("ＤＦＰまるもじ体"), 27), Qt::red);
    Version = DesignedLabel(Panel1, "Version", QStringLiteral("Version 2.0"),
                            QRect(174, 51, 74, 16), FontOf(gothic, 16), Qt::red);
    Copyright = new QLabel(QStringLiteral("(C) 2026 Mofu Workshop"), Panel1);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->setFont(FontOf(gothic, 15));
    Copyright->setPalette(WithColour(Copyright->palette(), QPalette::WindowText, Qt::yellow));
    Copyright->setGeometry(31, 106, 217, 15);  // fixed: not sized to its text

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(118, 175, 64, 33);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    if (OwnTitleBar::On(parent)) new OwnTitleBar(this);
}

void TAboutBox::setVisible(bool visible) {
    if (visible && !isVisible()) {
        GrowToFit(ProductName);
        GrowToFit(Version);
    }
    QDialog::setVisible(visible);
    // A box minimised with the rest of the desktop comes back as a box, not an icon (Qt keeps
    // the state while the box is hidden). After the showing: leaving it maps the window.
    if (visible && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    OKButton->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::OKButtonClick() {
    done(1);
}

}  // namespace mofu

#pragma once
// Widgets for the controls of a dialog template whose look Qt's own widgets do not give:
// a static text that can show a picture copied onto it, and the progress bar in its two
// looks (blocks, or one smooth bar).
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace platform::qt {

// Paints `picture` over the whole widget at (0, 0); false when there is none yet.
bool PaintPicture(QWidget& widget, const QImage& picture);

class CStaticText : public QLabel {
public:
    using QLabel::QLabel;
    // A picture copied onto the control covers it until the next one.
    void SetPicture(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture;
};

class CProgressBar : public QWidget {
public:
    CProgressBar(bool smooth, QWidget* parent);
    void SetState(int low, int high, int position);
    int Position() const { return position; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool smooth;
    int low = 0, high = 100, position = 0;
};

}  // namespace platform::qt

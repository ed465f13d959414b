/*
 * Renders platform canvases and windows through the Qt backend and checks the pixels and messages
 * that come out. qt::RenderCanvas turns CCanvas drawing commands into a QImage. A top-level window
 * made on its own thread gets Qt input as platform messages, delivered by that thread's
 * DeliverPending loop, while a QTimer on the GUI thread plays the user. A dialog is also grabbed,
 * saved as PNG and loaded back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/TopLevelWindow.h"
#include "platform/WindowThread.h"
#include "platform/qt/CanvasPainter.h"
#include "platform/qt/WindowFrame.h"
#include "tests/qt/QtStation.h"

using namespace platform;

namespace {

// QRect's right and bottom are inclusive, hence <= in both loops.
int CountPixels(const QImage& image, const QRect& area, QColor color) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == color;
    return count;
}

}  // namespace

TEST(QtCanvas, RendersFillsFramesAndCentredTextLikeTheBanner) {
    CCanvas canvas(200, 40);
    canvas.Fill({0, 0, 200, 40}, {0, 0, 255});
    canvas.SetTextColor({255, 255, 255});
    canvas.SetFont({"Arial", 20, 700});
    canvas.DrawTextCentred({0, 0, 200, 40}, "Verify Pass!\r\n");
    canvas.Frame({150, 5, 190, 35});
    QImage image = qt::RenderCanvas(canvas);
    ASSERT_EQ(image.size(), QSize(200, 40));
    // Pixel (2, 2) lies inside the fill and away from the text, so it keeps the fill colour.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 255));
    // Text in the middle, none at the edges.
    EXPECT_GT(CountPixels(image, QRect(40, 10, 100, 20), Qt::white), 30);
    // Text centred in a 200 px canvas must not reach the left 20 columns.
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 20, 40), Qt::white), 0);
    // The frame: a black line, white inside.
    EXPECT_EQ(image.pixelColor(150, 20), QColor(Qt::black));
    // The frame spans 150 to 190 with its right edge exclusive, so the line falls at column 189.
    EXPECT_EQ(image.pixelColor(189, 20), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(170, 20), QColor(Qt::white));
}

TEST(QtCanvas, CellHeightFontsFillTheirCell) {
    // CanvasFont treats the size as a cell height in pixels, so the metrics height must match
    // within a pixel.
    for (int height : {16, 20, 30, 60}) {
        QFontMetrics metrics(qt::CanvasFont({"Arial", height, 700}));
        EXPECT_NEAR(metrics.height(), height, 1) << height;
    }
}

TEST(QtWindowThread, PlainWindowOfAnotherThreadGetsInputAndShowsItsPicture) {
    CTopLevelWindow window;
    struct Seen {
        uint32_t message;
        int x, y;
    };
    std::vector<Seen> seen;
    // Atomic because the owner thread sets it and the GUI thread's timer reads it.
    std::atomic<bool> created{false};
    struct CWindowOfThread : CTopLevelWindow {
        std::function<void(uint32_t, intptr_t)> got;
        intptr_t OnMessage(uint32_t message, uintptr_t, intptr_t lParam) override {
            got(message, lParam);
            return 0;
        }
    } threadWindow;
    bool closed = false;
    threadWindow.got = [&](uint32_t message, intptr_t lParam) {
        // lParam packs x in the low 16 bits and y in the next 16, each signed. An x of -5 arrives
        // as 0xFFFB, and the int16_t cast gives -5 back.
        seen.push_back({message, static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)});
        if (message == kCloseMessage) closed = true;
    };
    Size client;
    std::thread owner([&] {
        if (!threadWindow.Create("Declaration and Disclaimer", 10, 20, 300, 200)) return;
        // The client size is read after Create, because the frame makes it smaller than the
        // requested 300 x 200.
        client = threadWindow.ClientSize();
        CCanvas canvas(client.width, client.height);
        canvas.Fill({0, 0, client.width, client.height}, {255, 0, 0});
        canvas.CopyTo(threadWindow);
        created = true;
        // This window's messages are delivered only by this loop on its own thread. It sleeps 5 ms
        // when nothing is pending and stops once the close message has set closed.
        while (!closed) {
            if (!DeliverPending()) Clock().SleepMs(5);
        }
        threadWindow.Destroy();
    });
    // The user, on the screen's thread: click once the window is there, then close it.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The timer polls every 5 ms until the owner thread has painted.
        if (!created) return;
        user.stop();
        QWidget* frame = QtBackend().Widget(threadWindow);
        ASSERT_NE(frame, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 30), frame->mapToGlobal(QPointF(40, 30)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The release lands outside the client area, to the left and below.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-5, 250), frame->mapToGlobal(QPointF(-5, 250)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &press);
        QCoreApplication::sendEvent(frame, &release);
        QCoreApplication::processEvents();  // the picture travels to the screen
        QImage shown = static_cast<qt::CWindowFrame*>(frame)->Picture();
        EXPECT_EQ(shown.size(), QSize(client.width, client.height));
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(255, 0, 0));
        // 300 x 200 is the outer size: the window manager's frame comes off the client.
        EXPECT_EQ(frame->frameGeometry().size(), QSize(300, 200));
        EXPECT_EQ(frame->size(), QSize(client.width, client.height));
        frame->close();
    });
    user.start(5);
    // The timer runs on this thread, so this wait must keep Qt's events flowing until the owner
    // thread ends.
    AwaitThread(owner);

    // Exactly three messages arrive: press, release and close.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, kLeftButtonDown);
    EXPECT_EQ(seen[0].x, 40);
    EXPECT_EQ(seen[0].y, 30);
    EXPECT_EQ(seen[1].message, kLeftButtonUp);
    EXPECT_EQ(seen[1].x, -5);  // outside the window, still told
    EXPECT_EQ(seen[1].y, 250);
    EXPECT_EQ(seen[2].message, kCloseMessage);
    // After Destroy the backend holds no widget for the window.
    EXPECT_EQ(QtBackend().Widget(threadWindow), nullptr);
}

TEST(QtScreenshot, GrabsAWindowIntoAPng) {
    CDialog dialog(DialogTemplate{1, "Grab", "Liberation Sans", 10, 100, 50,
                                  {{1, ControlKind::TextCentre, "N/A", 10, 10, 80, 10, kVisible}}});
    dialog.Create();
    // Grab captures the body widget, so the image matches its size rather than the frame's.
    QImage image = QtBackend().Grab(dialog);
    QSize body = QtBackend().Widget(dialog, 0)->size();
    EXPECT_EQ(image.size(), body);
    QTemporaryDir folder;
    QString path = QDir(folder.path()).filePath("grab.png");
    ASSERT_TRUE(image.save(path));
    QImage loaded(path);
    EXPECT_EQ(loaded.size(), body);
    EXPECT_GT(CountPixels(loaded, loaded.rect(), Qt::black), 0);  // the text is in the picture
    dialog.Destroy();
}

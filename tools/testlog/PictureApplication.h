#pragma once
// The QGuiApplication that measuring and drawing text needs, on the offscreen platform,
// started without Qt's start-up notices in the tool's output.
#include <QGuiApplication>
#include <memory>

namespace testlog {

class CPictureApplication {
public:
    CPictureApplication();
    ~CPictureApplication();
    CPictureApplication(const CPictureApplication&) = delete;
    CPictureApplication& operator=(const CPictureApplication&) = delete;

private:
    std::unique_ptr<QGuiApplication> application;
};

}  // namespace testlog

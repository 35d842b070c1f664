// A page that hands its console messages to a function: the serving and saving pages
// report their figures that way.
#pragma once

#include <QString>
#include <QWebEnginePage>

#include <functional>

namespace olcum {

class KonsolSayfasi : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(const QString&)> konsol;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& mesaj, int, const QString&) override
    {
        if (konsol)
            konsol(mesaj);
    }
};

} // namespace olcum

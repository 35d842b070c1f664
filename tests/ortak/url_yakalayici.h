// Stands in for the desktop's URL opener (browser, mail program, file manager) for the
// schemes it is given, for as long as it lives, and keeps what it was handed. A test that
// uses it lists this header among its sources, for moc.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlYakalayici : public QObject {
    Q_OBJECT
public:
    explicit UrlYakalayici(const QStringList& semalar)
        : semalar(semalar)
    {
        // QDesktopServices calls its handlers by slot name.
        for (const QString& s : semalar)
            QDesktopServices::setUrlHandler(s, this, "ac");
    }
    ~UrlYakalayici() override
    {
        for (const QString& s : semalar)
            QDesktopServices::unsetUrlHandler(s);
    }

    QList<QUrl> acilanlar;

public slots:
    void ac(const QUrl& url) { acilanlar.append(url); }

private:
    QStringList semalar;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineDownloadRequest>

#include <memory>

// What a test reads of a download request, kept up to date while the request lives and
// kept after the program has let it go.
class IstekIzi {
public:
    // Made after the program has decided on the request, so its folder and name are set.
    static std::shared_ptr<IstekIzi> izle(QWebEngineDownloadRequest* r, QObject* baglam)
    {
        auto iz = std::make_shared<IstekIzi>();
        iz->istek = r;
        iz->_id = r->id();
        iz->oku();
        const auto guncelle = [iz = std::weak_ptr<IstekIzi>(iz)] {
            if (const auto i = iz.lock())
                i->oku();
        };
        // The program may answer a state at once with another, so each state is taken as
        // the signal brings it.
        QObject::connect(r, &QWebEngineDownloadRequest::stateChanged, baglam,
                         [iz = std::weak_ptr<IstekIzi>(iz)](QWebEngineDownloadRequest::DownloadState durum) {
                             if (const auto i = iz.lock()) {
                                 i->oku();
                                 i->_kesildi = i->_kesildi || durum == QWebEngineDownloadRequest::DownloadInterrupted;
                             }
                         });
        QObject::connect(r, &QWebEngineDownloadRequest::isFinishedChanged, baglam, guncelle);
        QObject::connect(r, &QWebEngineDownloadRequest::receivedBytesChanged, baglam, guncelle);
        QObject::connect(r, &QWebEngineDownloadRequest::interruptReasonChanged, baglam, guncelle);
        QObject::connect(r, &QWebEngineDownloadRequest::downloadFileNameChanged, baglam, guncelle);
        QObject::connect(r, &QWebEngineDownloadRequest::downloadDirectoryChanged, baglam, guncelle);
        return iz;
    }

    QPointer<QWebEngineDownloadRequest> istek;

    quint32 id() const { return _id; }
    QString downloadDirectory() const { return _klasor; }
    QString downloadFileName() const { return _ad; }
    QWebEngineDownloadRequest::DownloadState state() const { return _durum; }
    QWebEngineDownloadRequest::DownloadInterruptReason interruptReason() const { return _neden; }
    bool isFinished() const { return _bitti; }
    // The engine gave the download up at some point, whatever came after.
    bool kesildi() const { return _kesildi; }
    qint64 receivedBytes() const { return _alinan; }

private:
    quint32 _id = 0;
    QString _klasor;
    QString _ad;
    QWebEngineDownloadRequest::DownloadState _durum = QWebEngineDownloadRequest::DownloadRequested;
    QWebEngineDownloadRequest::DownloadInterruptReason _neden = QWebEngineDownloadRequest::NoReason;
    bool _bitti = false;
    bool _kesildi = false;
    qint64 _alinan = 0;

    void oku()
    {
        if (!istek)
            return;
        _klasor = istek->downloadDirectory();
        _ad = istek->downloadFileName();
        _durum = istek->state();
        _neden = istek->interruptReason();
        _bitti = istek->isFinished();
        _alinan = istek->receivedBytes();
        _kesildi = _kesildi || _durum == QWebEngineDownloadRequest::DownloadInterrupted;
    }
};

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

// One download served from 127.0.0.1: the headers and the first part of the body at once,
// the rest when the test releases it, or the connection dropped. Every connection gets the
// same answer, so a retry of the engine finds the same server.
class IndirmeSunucusu : public QObject {
public:
    IndirmeSunucusu(QByteArray govde, QString ad, qsizetype ilk)
        : govde(std::move(govde))
        , ad(std::move(ad))
        , ilk(ilk)
    {
        QObject::connect(&sunucu, &QTcpServer::newConnection, this, [this] { yeni(); });
        sunucu.listen(QHostAddress::LocalHost);
    }

    QString adres() const { return QStringLiteral("http://127.0.0.1:%1/indir").arg(sunucu.serverPort()); }
    int baglanti = 0;

    void tamamla()
    {
        serbest = true;
        for (const auto& b : baglantilar) {
            if (b && b->property("ilk").toBool()) {
                b->write(govde.mid(ilk));
                b->disconnectFromHost();
            }
        }
    }
    // Drops the connections made so far; with `hep`, every later one as well.
    void kes(bool hep = true)
    {
        kesik = hep;
        for (const auto& b : baglantilar) {
            if (b)
                b->abort();
        }
    }

private:
    QTcpServer sunucu;
    QByteArray govde;
    QString ad;
    qsizetype ilk;
    bool serbest = false;
    bool kesik = false;
    QList<QPointer<QTcpSocket>> baglantilar;

    void yeni()
    {
        while (QTcpSocket* b = sunucu.nextPendingConnection()) {
            ++baglanti;
            baglantilar.append(b);
            b->setParent(this);
            QObject::connect(b, &QTcpSocket::readyRead, this, [this, b] {
                b->setProperty("istek", b->property("istek").toByteArray() + b->readAll());
                if (!b->property("istek").toByteArray().contains("\r\n\r\n") || b->property("ilk").toBool())
                    return;
                b->setProperty("ilk", true);
                if (kesik) {
                    b->abort();
                    return;
                }
                b->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                         + QByteArray::number(govde.size()) + "\r\nContent-Disposition: attachment; filename=\""
                         + ad.toUtf8() + "\"\r\nConnection: close\r\n\r\n");
                b->write(serbest ? govde : govde.left(ilk));
                if (serbest)
                    b->disconnectFromHost();
            });
        }
    }
};

// Catches the scripts that the host runs in a page, byte for byte as the page's script
// engine received them: a page's own functions cannot see the text that called them, so
// this asks the engine's debugger through its remote debugging protocol (DevTools), over
// a WebSocket on 127.0.0.1.
#pragma once

#include "yardim.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

#include <optional>

namespace yardim {

// Opens the engine's remote debugging on a free port of 127.0.0.1 and gives that port, or
// 0. The engine reads the setting once, when it starts: call this before the first page.
inline quint16 uzaktan_hata_ayiklama_ac()
{
    QTcpServer sunucu;
    if (!sunucu.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = sunucu.serverPort();
    sunucu.close();
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QByteArray::number(port));
    return port;
}

class BetikYakalayici : public QObject {
public:
    // Attaches to the page whose address is `adres` and notes every script compiled in it
    // from then on. The engine answers on the GUI thread, so every wait runs the event loop.
    bool baglan(quint16 port, const QUrl& adres)
    {
        const std::optional<QString> yol = hedef_yolu(port, adres);
        if (!yol)
            return false;
        connect(&soket, &QTcpSocket::readyRead, this, [this] { oku(); });
        soket.connectToHost(QHostAddress::LocalHost, port);
        if (!bekle([&] { return soket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return false;
        soket.write("GET " + yol->toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                    + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n");
        if (!bekle([&] { return acildi; }, 10000))
            return false;
        return cagir(QStringLiteral("Debugger.enable")).has_value();
    }

    // The texts of the scripts that no document brought: those still known to the engine
    // when `baglan` attached, then every one compiled since, in order. With a debugger
    // attached the engine keeps no cache of compiled scripts, so a text run three times
    // is there three times.
    QStringList betikler()
    {
        QStringList metinler;
        // Asking runs the event loop, in which more scripts may be noted.
        for (qsizetype i = 0; i < kimlikler.size(); ++i) {
            const QString kimlik = kimlikler[i];
            if (!kaynaklar.contains(kimlik)) {
                const std::optional<QJsonObject> y
                    = cagir(QStringLiteral("Debugger.getScriptSource"), {{QStringLiteral("scriptId"), kimlik}});
                if (!y)
                    return {};
                kaynaklar.insert(kimlik, y->value(u"result").toObject().value(u"scriptSource").toString());
            }
            metinler.append(kaynaklar.value(kimlik));
        }
        return metinler;
    }

    std::optional<QJsonObject> cagir(const QString& yontem, const QJsonObject& parametreler = {})
    {
        const int kimlik = ++son_kimlik;
        gonder(QJsonDocument(QJsonObject{{QStringLiteral("id"), kimlik},
                                         {QStringLiteral("method"), yontem},
                                         {QStringLiteral("params"), parametreler}})
                   .toJson(QJsonDocument::Compact));
        if (!bekle([&] { return yanitlar.contains(kimlik); }, 20000))
            return std::nullopt;
        return yanitlar.take(kimlik);
    }

private:
    QTcpSocket soket;
    bool acildi = false;
    QByteArray gelen;
    QByteArray parcali;
    int son_kimlik = 0;
    QHash<int, QJsonObject> yanitlar;
    QStringList kimlikler;
    QHash<QString, QString> kaynaklar;

    // The WebSocket path of the page target with that address, from the list the engine
    // serves over plain HTTP.
    std::optional<QString> hedef_yolu(quint16 port, const QUrl& adres)
    {
        QTcpSocket http;
        QByteArray yanit;
        connect(&http, &QTcpSocket::readyRead, this, [&] { yanit += http.readAll(); });
        http.connectToHost(QHostAddress::LocalHost, port);
        if (!bekle([&] { return http.state() == QAbstractSocket::ConnectedState; }, 10000))
            return std::nullopt;
        http.write("GET /json/list HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
        // The answer's body is as long as its header says; the connection stays open.
        qsizetype govde = -1;
        const auto tamam = [&] {
            govde = yanit.indexOf("\r\n\r\n");
            if (govde < 0)
                return false;
            static const QRegularExpression UZUNLUK(QStringLiteral("(?i)\r\ncontent-length:\\s*(\\d+)"));
            const QRegularExpressionMatch m = UZUNLUK.match(QString::fromLatin1(yanit.left(govde)));
            return m.hasMatch() && yanit.size() - govde - 4 >= m.captured(1).toLongLong();
        };
        if (!bekle(tamam, 10000))
            return std::nullopt;
        for (const QJsonValue& h : QJsonDocument::fromJson(yanit.mid(govde + 4)).array()) {
            const QJsonObject hedef = h.toObject();
            if (hedef.value(u"type").toString() == u"page" && QUrl(hedef.value(u"url").toString()) == adres)
                return QUrl(hedef.value(u"webSocketDebuggerUrl").toString()).path();
        }
        return std::nullopt;
    }

    // One text frame from the client: masked, as the protocol asks of clients.
    void gonder(const QByteArray& yuk)
    {
        QByteArray cerceve(1, char(0x81));
        if (yuk.size() < 126) {
            cerceve.append(char(0x80 | yuk.size()));
        } else if (yuk.size() < 0x10000) {
            cerceve.append(char(0x80 | 126));
            const quint16 n = qToBigEndian(quint16(yuk.size()));
            cerceve.append(reinterpret_cast<const char*>(&n), 2);
        } else {
            cerceve.append(char(0x80 | 127));
            const quint64 n = qToBigEndian(quint64(yuk.size()));
            cerceve.append(reinterpret_cast<const char*>(&n), 8);
        }
        const char maske[4] = {'\x12', '\x34', '\x56', '\x78'};
        cerceve.append(maske, 4);
        for (qsizetype i = 0; i < yuk.size(); ++i)
            cerceve.append(char(yuk[i] ^ maske[i % 4]));
        soket.write(cerceve);
    }

    void oku()
    {
        gelen += soket.readAll();
        if (!acildi) {
            const qsizetype son = gelen.indexOf("\r\n\r\n");
            if (son < 0)
                return;
            if (!gelen.startsWith("HTTP/1.1 101")) {
                qWarning("no WebSocket: %s", gelen.left(son).constData());
                return;
            }
            gelen.remove(0, son + 4);
            acildi = true;
        }
        for (;;) {
            if (gelen.size() < 2)
                return;
            const auto b0 = quint8(gelen[0]);
            const auto b1 = quint8(gelen[1]);
            qsizetype bas = 2;
            quint64 uzunluk = b1 & 0x7f;
            if (uzunluk == 126) {
                if (gelen.size() < 4)
                    return;
                uzunluk = qFromBigEndian<quint16>(gelen.constData() + 2);
                bas = 4;
            } else if (uzunluk == 127) {
                if (gelen.size() < 10)
                    return;
                uzunluk = qFromBigEndian<quint64>(gelen.constData() + 2);
                bas = 10;
            }
            if (quint64(gelen.size()) < bas + uzunluk)
                return;
            const QByteArray yuk = gelen.mid(bas, qsizetype(uzunluk));
            gelen.remove(0, bas + qsizetype(uzunluk));
            // Text frames and their continuations; the engine sends nothing else unasked.
            if ((b0 & 0x0f) == 1 || (b0 & 0x0f) == 0) {
                parcali += yuk;
                if (b0 & 0x80) {
                    ileti(QJsonDocument::fromJson(parcali).object());
                    parcali.clear();
                }
            }
        }
    }

    void ileti(const QJsonObject& o)
    {
        if (o.contains(u"id")) {
            yanitlar.insert(o.value(u"id").toInt(), o);
            return;
        }
        if (o.value(u"method").toString() != u"Debugger.scriptParsed")
            return;
        // Scripts of the documents carry their address; scripts run from outside carry none.
        const QJsonObject p = o.value(u"params").toObject();
        if (p.value(u"url").toString().isEmpty())
            kimlikler.append(p.value(u"scriptId").toString());
    }
};

} // namespace yardim

// Starts sunucu.py (the stand-in for the vendor's site) for one test program and gives
// its addresses. The server makes its test authority in a temporary folder and stops
// when this object closes its standard input.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <string>

#if defined(__SANITIZE_THREAD__)
// QProcess starts its child with vfork semantics: the child shares the parent's memory
// until exec, so ThreadSanitizer's "after a multi-threaded fork" mark lands in the parent,
// which would then die at its next thread start. The child execs at once.
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}
#endif

class TestSunucusu {
public:
    // False, with the reason in `hata`, when the server did not come up.
    bool baslat()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty() || !_klasor.isValid()) {
            hata = QStringLiteral("python3 or a temporary folder is missing");
            return false;
        }
        _surec.setProgram(python);
        _surec.setArguments({QStringLiteral(TEST_SUNUCU_BETIGI), _klasor.path()});
        _surec.setProcessChannelMode(QProcess::SeparateChannels);
        _surec.start();
        if (!_surec.waitForStarted(10000)) {
            hata = _surec.errorString();
            return false;
        }
        while (!_surec.canReadLine()) {
            if (!_surec.waitForReadyRead(30000)) {
                hata = QString::fromUtf8(_surec.readAllStandardError());
                return false;
            }
        }
        const QJsonObject bilgi = QJsonDocument::fromJson(_surec.readLine()).object();
        https_portu = bilgi.value(QStringLiteral("https")).toInt();
        yanlis_ad_portu = bilgi.value(QStringLiteral("yanlis_ad")).toInt();
        guvenilmeyen_portu = bilgi.value(QStringLiteral("guvenilmeyen")).toInt();
        http_portu = bilgi.value(QStringLiteral("http")).toInt();
        sessiz_portu = bilgi.value(QStringLiteral("sessiz")).toInt();
        yetkili = bilgi.value(QStringLiteral("ca")).toString().toStdString();
        return https_portu > 0 && yanlis_ad_portu > 0 && guvenilmeyen_portu > 0 && http_portu > 0 && sessiz_portu > 0;
    }

    ~TestSunucusu()
    {
        if (_surec.state() != QProcess::NotRunning) {
            _surec.closeWriteChannel();
            if (!_surec.waitForFinished(3000)) {
                _surec.kill();
                _surec.waitForFinished(3000);
            }
        }
    }

    std::string adres(const char* yol, int port = 0) const
    {
        return "https://127.0.0.1:" + std::to_string(port ? port : https_portu) + yol;
    }

    int https_portu = 0;
    int yanlis_ad_portu = 0;
    int guvenilmeyen_portu = 0;
    int http_portu = 0;
    // Accepts and never answers, so a TLS handshake waits for ever.
    int sessiz_portu = 0;
    // PEM file of the test authority that signed the server's certificate.
    std::string yetkili;
    QString hata;

private:
    QTemporaryDir _klasor;
    QProcess _surec;
};

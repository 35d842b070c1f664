#!/usr/bin/env python3
"""Stand-in for the vendor's site, for the update-check tests.

Makes a test authority and certificates in the folder given as the only argument, then
listens on 127.0.0.1 only:
  https        certificate for IP 127.0.0.1, signed by the test authority
  yanlis_ad    certificate for another host name, signed by the test authority
  guvenilmeyen self-signed certificate for 127.0.0.1 that no one trusts
  http         plain http, serving the same routes
  sessiz       accepts connections and reads what comes, never answers (a TLS handshake
               that stalls after the client's hello)
Prints one JSON line with the ports and the authority's file, then serves until its
standard input closes. Every request must carry the expected User-Agent and
"Cache-Control: no-cache"; otherwise the answer is 400.
"""
import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

EC = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def openssl(*argumanlar):
    subprocess.run(["openssl", *argumanlar], check=True, capture_output=True)


def sertifikalar(klasor):
    yol = lambda ad: os.path.join(klasor, ad)
    openssl("req", "-x509", *EC, "-keyout", yol("ca.key"), "-out", yol("ca.pem"), "-days", "2",
            "-subj", "/CN=Deneme Yetkilisi",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    def imzali(ad, konu, san):
        openssl("req", "-new", *EC, "-keyout", yol(ad + ".key"), "-out", yol(ad + ".csr"), "-subj", "/CN=" + konu)
        with open(yol(ad + ".ext"), "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % san)
        openssl("x509", "-req", "-in", yol(ad + ".csr"), "-CA", yol("ca.pem"), "-CAkey", yol("ca.key"),
                "-CAcreateserial", "-out", yol(ad + ".pem"), "-days", "2", "-extfile", yol(ad + ".ext"))

    imzali("dogru", "127.0.0.1", "IP:127.0.0.1")
    imzali("yanlis_ad", "baska.example", "DNS:baska.example")
    openssl("req", "-x509", *EC, "-keyout", yol("guvenilmeyen.key"), "-out", yol("guvenilmeyen.pem"),
            "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")
    return yol


def belge(surum, urun="revivozodi", **ek):
    giris = {"surum": surum, **ek}
    return json.dumps({urun: giris, "baska_urun": {"surum": "99.0"}, "destek": "destek@velmora.example"},
                      ensure_ascii=False).encode("utf-8")


YENI = belge("2.0.0",
             indir_tr="https://www.velmora.example/tr/indir",
             indir_en="https://www.velmora.example/en/download",
             notlar_tr="Daha hızlı yol planlama.",
             notlar_en="Faster tool paths.")
GUNCEL = belge("1.0.4", indir="https://velmora.example/indir")
GEC = belge("3.0.0", indir="https://velmora.example/gec")
BASKA = belge("5.1", urun="baska", indir="https://velmora.example/baska")


def dolgulu(boy):
    """A valid document of exactly `boy` bytes."""
    bas = b'{"revivozodi": {"surum": "2.0.0", "notlar": "'
    son = b'"}}'
    return bas + b"a" * (boy - len(bas) - len(son)) + son


SABIT = {
    "/surum.json": (200, YENI),
    "/guncel.json": (200, GUNCEL),
    "/baska/surum.json": (200, BASKA),
    "/203": (203, YENI),
    "/204": (204, b""),
    "/404": (404, b'{"hata": "yok"}'),
    "/bom": (200, b"\xef\xbb\xbf" + YENI),
    "/gecersiz_utf8": (200, YENI.replace(b"Faster", b"F\xffster")),
    "/dizi": (200, b'[{"revivozodi": {"surum": "2.0.0"}}]'),
    "/bozuk": (200, b'{"revivozodi": '),
    "/buyuk": (200, dolgulu(70000)),
    "/tam_sinir": (200, dolgulu(65536)),
}

BEKLENEN_TARAYICI = {
    "/baska/surum.json": "Velmora-baska",
}


class Isleyici(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    portlar = {}

    def log_message(self, *argumanlar):
        pass

    def yanit(self, durum, govde, basliklar=()):
        self.send_response(durum)
        for ad, deger in basliklar:
            self.send_header(ad, deger)
        if durum != 204:
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(govde)))
        self.end_headers()
        if govde:
            self.wfile.write(govde)

    def yonlendir(self, hedef):
        self.yanit(302, b"", [("Location", hedef)])

    def do_GET(self):
        try:
            self.isle()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def isle(self):
        yol = self.path
        tarayici = BEKLENEN_TARAYICI.get(yol, "Velmora-revivozodi")
        if self.headers.get("User-Agent") != tarayici or self.headers.get("Cache-Control") != "no-cache":
            return self.yanit(400, b"wrong headers")
        if int(self.headers.get("Content-Length", "0")) != 0:
            return self.yanit(400, b"a body")
        if yol in SABIT:
            return self.yanit(*SABIT[yol])
        if yol.startswith("/belge?"):
            # A newer version whose download link is the query's "indir", byte for byte.
            indir = urllib.parse.parse_qs(yol.split("?", 1)[1], keep_blank_values=True)["indir"][0]
            return self.yanit(200, belge("2.0.0", indir=indir))
        https = "https://127.0.0.1:%d" % self.portlar["https"]
        if yol == "/yonlendir":
            return self.yonlendir(https + "/surum.json")
        if yol == "/yonlendir_zincir":
            return self.yonlendir("/yonlendir")
        if yol == "/http_yonlendir":
            return self.yonlendir("http://127.0.0.1:%d/surum.json" % self.portlar["http"])
        parcalar = yol.strip("/").split("/")
        if len(parcalar) == 2 and parcalar[0] == "bekle":
            # Says nothing at all for the given seconds, then answers.
            time.sleep(float(parcalar[1]))
            return self.yanit(200, GEC)
        if len(parcalar) == 2 and parcalar[0] == "yarim":
            # Sends the headers and half the body, then stalls.
            self.send_response(200)
            self.send_header("Content-Length", str(len(YENI)))
            self.end_headers()
            self.wfile.write(YENI[: len(YENI) // 2])
            self.wfile.flush()
            time.sleep(float(parcalar[1]))
            self.wfile.write(YENI[len(YENI) // 2:])
            return
        if len(parcalar) == 3 and parcalar[0] == "damla":
            # The body in small pieces: each gap is short, the whole exchange long.
            parca, ara = int(parcalar[1]), float(parcalar[2])
            self.send_response(200)
            self.send_header("Content-Length", str(len(YENI)))
            self.end_headers()
            for i in range(0, len(YENI), parca):
                time.sleep(ara)
                self.wfile.write(YENI[i:i + parca])
                self.wfile.flush()
            return
        self.yanit(404, b"{}")


class Sunucu(http.server.ThreadingHTTPServer):
    daemon_threads = True
    baglam = None

    def get_request(self):
        # The handshake runs in the request's own thread, so a client that fails it or
        # stalls in it holds up no one else.
        baglanti, adres = self.socket.accept()
        if self.baglam is not None:
            baglanti = self.baglam.wrap_socket(baglanti, server_side=True, do_handshake_on_connect=False)
        return baglanti, adres

    def handle_error(self, istek, adres):
        pass


def dinle(baglam=None):
    sunucu = Sunucu(("127.0.0.1", 0), Isleyici)
    sunucu.baglam = baglam
    threading.Thread(target=sunucu.serve_forever, daemon=True).start()
    return sunucu.server_address[1]


def sessiz():
    dinleyen = socket.create_server(("127.0.0.1", 0))

    def oku(baglanti):
        with baglanti:
            while baglanti.recv(4096):
                pass

    def kabul():
        while True:
            baglanti, _ = dinleyen.accept()
            threading.Thread(target=oku, args=(baglanti,), daemon=True).start()

    threading.Thread(target=kabul, daemon=True).start()
    return dinleyen.getsockname()[1]


def tls(yol, ad):
    baglam = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    baglam.load_cert_chain(yol(ad + ".pem"), yol(ad + ".key"))
    return baglam


def main():
    yol = sertifikalar(sys.argv[1])
    portlar = Isleyici.portlar
    portlar["https"] = dinle(tls(yol, "dogru"))
    portlar["yanlis_ad"] = dinle(tls(yol, "yanlis_ad"))
    portlar["guvenilmeyen"] = dinle(tls(yol, "guvenilmeyen"))
    portlar["http"] = dinle()
    portlar["sessiz"] = sessiz()
    print(json.dumps({**portlar, "ca": yol("ca.pem")}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs the program and its baselines side by side and prints the table.

Each figure is measured in the same run against its baseline, alternating program and
baseline, several times; the table shows medians with their spread (the 25th to 75th
percentile) and the median of the paired ratios. Every process gets a fresh home, XDG
folders, APPDATA and TMPDIR, so nothing touches the real ones.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20


def leb128(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def bolum(kimlik, icerik):
    return bytes([kimlik]) + leb128(len(icerik)) + icerik


def wasm_modulu(boyut):
    """A valid module of `boyut` bytes or a little more: one exported function that
    returns 42, a memory, and an active data segment of incompressible bytes, the shape
    of an Emscripten build."""
    veri = random.Random(7).randbytes(boyut)
    sayfa = (boyut + 65535) // 65536 + 1
    tur = bolum(1, leb128(1) + b"\x60\x00\x01\x7f")
    islev = bolum(3, leb128(1) + leb128(0))
    bellek = bolum(5, leb128(1) + b"\x00" + leb128(sayfa))
    disari = bolum(7, leb128(1) + leb128(1) + b"f" + b"\x00" + leb128(0))
    govde = b"\x00" + b"\x41" + leb128(42) + b"\x0b"
    kod = bolum(10, leb128(1) + leb128(len(govde)) + govde)
    parca = b"\x00" + b"\x41\x00\x0b" + leb128(len(veri)) + veri
    data = bolum(11, leb128(1) + parca)
    return b"\x00asm\x01\x00\x00\x00" + tur + islev + bellek + disari + kod + data


def betik(boyut):
    satirlar = []
    n = 0
    toplam = 0
    while toplam < boyut:
        s = "var __olcum_%d = function (a) { return a + %d; };\n" % (n, n)
        satirlar.append(s)
        toplam += len(s)
        n += 1
    return "".join(satirlar)


def dosyalari_hazirla(web):
    klasor = os.path.join(web, "olcum")
    os.makedirs(klasor, exist_ok=True)
    for ad, uret in (("modul.wasm", lambda: wasm_modulu(16 * MIB)), ("betik.js", lambda: betik(MIB).encode())):
        yol = os.path.join(klasor, ad)
        if not os.path.exists(yol):
            with open(yol, "wb") as f:
                f.write(uret())


class Ortam:
    def __init__(self, kok):
        self.kok = tempfile.mkdtemp(prefix="ortam-", dir=kok)
        self.env = dict(os.environ)
        for ad in ("home", "config", "data", "cache", "runtime", "appdata", "tmp", "kayit"):
            os.makedirs(os.path.join(self.kok, ad), mode=0o700, exist_ok=True)
        self.env.update(
            HOME=self.yol("home"), XDG_CONFIG_HOME=self.yol("config"), XDG_DATA_HOME=self.yol("data"),
            XDG_CACHE_HOME=self.yol("cache"), XDG_RUNTIME_DIR=self.yol("runtime"), APPDATA=self.yol("appdata"),
            TMPDIR=self.yol("tmp"), QTWEBENGINE_DISABLE_SANDBOX="1",
            QTWEBENGINE_CHROMIUM_FLAGS=os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"),
            QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
            QT_LOGGING_RULES="qt.webenginecontext.debug=false")
        self.env.pop("OLCUM_GOREV", None)

    def yol(self, ad):
        return os.path.join(self.kok, ad)

    def sil(self):
        shutil.rmtree(self.kok, ignore_errors=True)


def oku(satirlar):
    sonuc = {}
    for satir in satirlar:
        p = satir.split()
        if len(p) == 3 and p[0] == "OLCUM":
            sonuc.setdefault(p[1], []).append(float(p[2]))
    return sonuc


def calistir(program, gorev, kok, ortam=None, sure=180):
    """One process with its own fresh environment; its figures and its start time."""
    o = ortam or Ortam(kok)
    env = dict(o.env)
    gorev = gorev.replace("{kayit}", o.yol("kayit"))
    if gorev:
        env["OLCUM_GOREV"] = gorev
    bas = time.monotonic_ns()
    p = subprocess.run([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, timeout=sure, text=True)
    bitis = time.monotonic_ns()
    if ortam is None:
        o.sil()
    f = oku(p.stdout.splitlines())
    f["_bas_ns"] = [bas]
    f["_sure_ms"] = [(bitis - bas) / 1e6]
    f["_kod"] = [p.returncode]
    return f


def ceyrekler(x):
    if len(x) == 1:
        return x[0], x[0], x[0]
    q = statistics.quantiles(x, n=4, method="inclusive")
    return q[0], statistics.median(x), q[2]


def yaz_deger(x, birim):
    a, m, u = ceyrekler(x)
    return "%.1f %s [%.1f–%.1f]" % (m, birim, a, u)


class Tablo:
    def __init__(self):
        self.satirlar = []

    def ekle(self, ad, prog, taban, birim, hedef="", durum=""):
        oranlar = [p / t for p, t in zip(prog, taban) if t]
        a, m, u = ceyrekler(oranlar) if oranlar else (0, 0, 0)
        self.satirlar.append((ad, yaz_deger(prog, birim), yaz_deger(taban, birim),
                              "%.3f [%.3f–%.3f]" % (m, a, u), hedef, durum))
        return m

    def ekle_fark(self, ad, prog, taban, birim, hedef, durum):
        farklar = [p - t for p, t in zip(prog, taban)]
        a, m, u = ceyrekler(farklar)
        self.satirlar.append((ad, yaz_deger(prog, birim), yaz_deger(taban, birim),
                              "%+.1f %s [%+.1f–%+.1f]" % (m, birim, a, u), hedef, durum))
        return m

    def yazdir(self, cikti):
        basliklar = ("figure", "program median [p25–p75]", "baseline median [p25–p75]",
                     "ratio (or difference)", "goal", "")
        genislik = [max(len(str(s[i])) for s in self.satirlar + [basliklar]) for i in range(6)]
        for s in [basliklar, tuple("-" * g for g in genislik)] + self.satirlar:
            print(" | ".join(str(h).ljust(g) for h, g in zip(s, genislik)).rstrip(), file=cikti)


def durum(tamam):
    return "met" if tamam else "MISSED"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--derleme", required=True)
    ap.add_argument("--tekrar", type=int, default=7)
    ap.add_argument("--olcumler", default="acilis,sunum,sekme,kaydet,ikinci")
    a = ap.parse_args()
    d = os.path.abspath(a.derleme)
    prog = lambda ad: os.path.join(d, ad)
    dosyalari_hazirla(os.path.join(d, "web"))
    kok = tempfile.mkdtemp(prefix="olcum-", dir=d)
    olcumler = a.olcumler.split(",")
    n = a.tekrar
    t = Tablo()
    try:
        if "acilis" in olcumler:
            p, b = [], []
            # Where the time goes: process start to the application object, from there
            # to the event loop (window, profile, tab), and on to the page's loadFinished.
            kisim = {"uygulama": ([], []), "dongu": ([], []), "yukleme": ([], [])}
            for _ in range(n):
                for i, ad in enumerate(("olcum_program", "olcum_taban")):
                    f = calistir(prog(ad), "acilis", kok)
                    (p, b)[i].append((f["yuklendi_ns"][0] - f["_bas_ns"][0]) / 1e6)
                    kisim["uygulama"][i].append((f["uygulama_ns"][0] - f["_bas_ns"][0]) / 1e6)
                    kisim["dongu"][i].append((f["dongu_ns"][0] - f["uygulama_ns"][0]) / 1e6)
                    kisim["yukleme"][i].append((f["yuklendi_ns"][0] - f["dongu_ns"][0]) / 1e6)
            r = t.ekle("1. start-up to first loadFinished (app:// vs file://)", p, b, "ms", "≤ 1.05")
            t.satirlar[-1] = t.satirlar[-1][:5] + (durum(r <= 1.05),)
            t.ekle("1a. process start to application object", *kisim["uygulama"], "ms")
            t.ekle("1b. application object to event loop (window, profile)", *kisim["dongu"], "ms")
            t.ekle("1c. event loop to first loadFinished (the page)", *kisim["yukleme"], "ms")

        if "sunum" in olcumler:
            p, b, pk, bk, hiz, okuma, h, hk = [], [], [], [], [], [], [], []
            for _ in range(n):
                f = calistir(prog("olcum_sunum"), "sunum", kok)
                p.append(f["sunum_ms"][0]); pk.append(f["sayfa_yukleme_ms"][0]); hiz.append(f["isleyici_ms_mib"][0])
                okuma.append(f["okuma_ms_mib"][0])
                f = calistir(prog("olcum_taban"), "sunum", kok)
                b.append(f["sunum_ms"][0]); bk.append(f["sayfa_yukleme_ms"][0])
                f = calistir(prog("olcum_sunum"), "sunum:hazir", kok)
                h.append(f["sunum_ms"][0]); hk.append(f["sayfa_yukleme_ms"][0])
            r = t.ekle("2. serving 16 MiB wasm + 1 MiB js, load to instantiated", p, b, "ms", "≤ 1.05")
            t.satirlar[-1] = t.satirlar[-1][:5] + (durum(r <= 1.05),)
            t.ekle("2. serving: the two XHRs alone (page's clock)", pk, bk, "ms")
            t.ekle("2. engine floor: any app:// handler, bytes already in memory", h, b, "ms")
            t.ekle("2. engine floor: the two XHRs alone", hk, bk, "ms")
            a_, m_, u_ = ceyrekler(hiz)
            t.satirlar.append(("2. handler's own time per MiB (read + reply)", "%.2f ms/MiB [%.2f–%.2f]" % (m_, a_, u_),
                               "", "", "", ""))
            a_, m_, u_ = ceyrekler(okuma)
            t.satirlar.append(("2. reading the same files alone, per MiB", "%.2f ms/MiB [%.2f–%.2f]" % (m_, a_, u_),
                               "", "", "", ""))

        if "sekme" in olcumler:
            for adet in (1, 4, 16):
                pr, pp, br, bp, ps, bs = [], [], [], [], [], []
                for _ in range(max(3, n // 2)):
                    f = calistir(prog("olcum_program"), "sekme:%d" % adet, kok)
                    pr.append(f["rss_mib"][0]); pp.append(f["pss_mib"][0])
                    if "sekme_ms" in f:
                        ps.append(statistics.median(f["sekme_ms"]))
                    f = calistir(prog("olcum_taban"), "sekme:%d" % adet, kok)
                    br.append(f["rss_mib"][0]); bp.append(f["pss_mib"][0])
                    if "sekme_ms" in f:
                        bs.append(statistics.median(f["sekme_ms"]))
                t.ekle("3. %2d tab(s): RSS of the process tree" % adet, pr, br, "MiB")
                t.ekle("3. %2d tab(s): PSS of the process tree" % adet, pp, bp, "MiB")
                if ps and bs:
                    t.ekle("3. %2d tabs: time to open one tab" % adet, ps, bs, "ms")

        if "kaydet" in olcumler:
            for mib, adet in ((1, 5), (64, 3)):
                p, b = [], []
                for _ in range(max(3, n // 2)):
                    f = calistir(prog("olcum_program"), "kaydet:%d:%d:{kayit}" % (mib, adet), kok)
                    if "kaydet_hata" in f or "kaydet_ms" not in f:
                        raise SystemExit("a save of the program failed: %r" % f)
                    p.append(statistics.median(f["kaydet_ms"]))
                    f = calistir(prog("olcum_taban"), "kaydet:%d:%d:{kayit}" % (mib, adet), kok)
                    if "kaydet_hata" in f or "kaydet_ms" not in f:
                        raise SystemExit("a plain download failed: %r" % f)
                    b.append(statistics.median(f["kaydet_ms"]))
                if mib == 64:
                    r = t.ekle("4. save %d MiB, download to \"Kaydedildi\"" % mib, p, b, "ms", "≤ 1.10")
                    t.satirlar[-1] = t.satirlar[-1][:5] + (durum(r <= 1.10),)
                else:
                    t.ekle("4. save %d MiB, download to \"Kaydedildi\"" % mib, p, b, "ms")

        if "ikinci" in olcumler:
            o = Ortam(kok)
            env = dict(o.env, OLCUM_GOREV="bekle")
            ilk = subprocess.Popen([prog("olcum_program")], env=env, stdout=subprocess.PIPE, stdin=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
            try:
                for satir in ilk.stdout:
                    if satir.startswith("OLCUM hazir"):
                        break
                p, b = [], []
                for _ in range(max(n, 10)):
                    f = calistir(prog("RevivozOdi"), "", kok, ortam=o)
                    if f["_kod"][0] != 0:
                        raise SystemExit("a second start ended with %d" % f["_kod"][0])
                    p.append(f["_sure_ms"][0])
                    f = calistir(prog("olcum_bos"), "", kok, ortam=o)
                    b.append(f["_sure_ms"][0])
            finally:
                ilk.stdin.close()
                ilk.wait(timeout=60)
                o.sil()
            r = t.ekle_fark("5. second start to exit 0 (vs bare QApplication)", p, b, "ms", "≤ +100 ms", "")
            t.satirlar[-1] = t.satirlar[-1][:5] + (durum(r <= 100),)
    finally:
        shutil.rmtree(kok, ignore_errors=True)

    print("RevivozOdi benchmarks: %d runs per figure (tabs and saves: %d), %s" %
          (n, max(3, n // 2), time.strftime("%Y-%m-%d %H:%M")))
    t.yazdir(sys.stdout)


if __name__ == "__main__":
    main()

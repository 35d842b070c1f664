// Project model of the stand-in page: ids, reading project files, download names,
// tool paths and the G-code made from them. No DOM here, so the rules stay plain.
(function (kok) {
  'use strict';

  var BICIM = 'revivozodi-proje';
  var PAKET_BICIM = 'revivozodi-paket';
  var KIMLIK = /^[a-z0-9]{1,16}$/i;
  var TURLER = ['alin', 'cep', 'kontur', 'delik'];
  var MALZEMELER = ['al6061', 'c45', 'pirinc', 'pom'];
  var GUVENLI_Z = 10;

  function yeniKimlik() {
    var bayt = new Uint8Array(4);
    kok.crypto.getRandomValues(bayt);
    return Array.prototype.map.call(bayt, function (b) {
      return (b < 16 ? '0' : '') + b.toString(16);
    }).join('');
  }

  function bos(ad) {
    return {
      bicim: BICIM,
      surum: 1,
      id: yeniKimlik(),
      ad: ad,
      malzeme: 'al6061',
      ham: { x: 100, y: 60, z: 20 },
      notlar: '',
      islemler: [],
      model: null
    };
  }

  function islem(tur, takim, derinlik, devir, ilerleme) {
    return { tur: tur, takim: takim, derinlik: derinlik, devir: devir, ilerleme: ilerleme };
  }

  function ornek(dil) {
    var p = bos(dil === 'en' ? 'Sample flange' : 'Örnek flanş');
    p.ham = { x: 120, y: 80, z: 25 };
    p.notlar = dil === 'en'
      ? 'Clamp in the vice. Zero: lower left corner, top face.'
      : 'Mengeneye bağla. Sıfır: sol alt köşe, üst yüzey.';
    p.islemler = [
      islem('alin', 50, 1, 3000, 800),
      islem('cep', 10, 8, 8000, 1200),
      islem('kontur', 12, 20, 7000, 900),
      islem('delik', 6.8, 15, 2500, 150)
    ];
    return p;
  }

  function sayi(v, varsayilan, enAz, enCok) {
    var n = typeof v === 'number' ? v : parseFloat(v);
    if (!isFinite(n)) return varsayilan;
    return Math.min(enCok, Math.max(enAz, n));
  }

  function islemiNormallestir(v) {
    v = v && typeof v === 'object' ? v : {};
    return islem(
      TURLER.indexOf(v.tur) >= 0 ? v.tur : 'cep',
      sayi(v.takim, 10, 0.1, 200),
      sayi(v.derinlik, 1, 0, 500),
      Math.round(sayi(v.devir, 3000, 0, 60000)),
      Math.round(sayi(v.ilerleme, 500, 1, 50000))
    );
  }

  // A project as read from a file: its form is checked and every field given a usable
  // value. Fields that this page does not know are kept, so nothing a newer version
  // wrote is lost by saving here. The id goes to lower case: the host looks saved
  // projects up that way.
  function normallestir(v) {
    if (!v || typeof v !== 'object' || Array.isArray(v) || typeof v.ad !== 'string')
      throw new Error('not a project');
    var p = Object.assign({}, v);
    p.bicim = BICIM;
    p.surum = 1;
    p.id = typeof v.id === 'string' && KIMLIK.test(v.id) ? v.id.toLowerCase() : yeniKimlik();
    p.malzeme = MALZEMELER.indexOf(v.malzeme) >= 0 ? v.malzeme : 'al6061';
    var ham = v.ham && typeof v.ham === 'object' ? v.ham : {};
    p.ham = { x: sayi(ham.x, 100, 1, 5000), y: sayi(ham.y, 60, 1, 5000), z: sayi(ham.z, 20, 1, 2000) };
    p.notlar = typeof v.notlar === 'string' ? v.notlar : '';
    p.islemler = Array.isArray(v.islemler) ? v.islemler.map(islemiNormallestir) : [];
    p.model = v.model && typeof v.model === 'object' && typeof v.model.ad === 'string'
      ? { ad: v.model.ad, boyut: sayi(v.model.boyut, 0, 0, Number.MAX_SAFE_INTEGER) }
      : null;
    return p;
  }

  // The text of a .json file: a project, or a package that carries one.
  function oku(metin) {
    var v = JSON.parse(metin);
    if (v && typeof v === 'object' && v.bicim === PAKET_BICIM)
      return { proje: normallestir(v.proje), paket: true };
    return { proje: normallestir(v), paket: false };
  }

  // Whether the project holds anything worth keeping, apart from its name.
  function dolu(p) {
    return p.islemler.length > 0 || p.notlar.trim() !== '' || p.model !== null;
  }

  var AYRILMIS = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])$/i;

  // A file name made from the project name that every file system accepts.
  function dosyaAdi(ad) {
    var s = String(ad).replace(/[<>:"/\\|?*\u0000-\u001f\u007f]/g, '_').trim().replace(/[. ]+$/, '');
    if (s === '') s = 'proje';
    if (AYRILMIS.test(s)) s += '_';
    return s;
  }

  function projeIndirmeAdi(p, farkli) {
    return dosyaAdi(p.ad) + '~PK' + p.id + '_' + (farkli ? '1' : '0') + '.json';
  }

  function projeMetni(p) {
    return JSON.stringify(p, null, 2);
  }

  // Query items of the page address. Decoded by hand: the host writes "+" as itself,
  // and URLSearchParams would turn it into a blank.
  function sorgu(arama) {
    var sonuc = {};
    String(arama || '').replace(/^\?/, '').split('&').forEach(function (oge) {
      if (oge === '') return;
      var esit = oge.indexOf('=');
      var anahtar = esit < 0 ? oge : oge.slice(0, esit);
      var deger = esit < 0 ? '' : oge.slice(esit + 1);
      anahtar = cozBirak(anahtar);
      if (!Object.prototype.hasOwnProperty.call(sonuc, anahtar)) sonuc[anahtar] = cozBirak(deger);
    });
    return sonuc;
  }

  function cozBirak(s) {
    try {
      return decodeURIComponent(s);
    } catch (e) {
      return s;
    }
  }

  // The name as the title shows it. The engine collapses blanks in a document title;
  // a blank name would leave "•" without its blank, and the host would miss the
  // unsaved mark, so it gets a stand-in name.
  function gorunenAd(p, adsiz) {
    return p.ad.replace(/\s+/g, ' ').trim() || adsiz;
  }

  function baslik(p, kirli, adsiz) {
    return (kirli ? '\u2022 ' : '') + gorunenAd(p, adsiz) + ' \u2014 RevivozOdi';
  }

  // Tool paths in the top view, stock corner at the origin. One entry per operation:
  // a polyline at the cutting depth, or drilling points.
  function yollar(p) {
    var X = p.ham.x, Y = p.ham.y;
    return p.islemler.map(function (op, i) {
      var r = op.takim / 2;
      var yol = { sira: i + 1, islem: op, cizgi: [], delikler: [] };
      if (op.tur === 'alin') {
        var adim = Math.max(op.takim * 0.7, 0.1);
        var ileri = true;
        for (var y = 0; y <= Y + 1e-9 && yol.cizgi.length < 2000; y += adim) {
          yol.cizgi.push(ileri ? [-r - 2, y] : [X + r + 2, y], ileri ? [X + r + 2, y] : [-r - 2, y]);
          ileri = !ileri;
        }
      } else if (op.tur === 'cep') {
        var x0 = X / 4 + r, y0 = Y / 4 + r, x1 = X * 3 / 4 - r, y1 = Y * 3 / 4 - r;
        if (x1 < x0) x0 = x1 = X / 2;
        if (y1 < y0) y0 = y1 = Y / 2;
        yol.cizgi = [[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]];
      } else if (op.tur === 'kontur') {
        yol.cizgi = [[-r, -r], [X + r, -r], [X + r, Y + r], [-r, Y + r], [-r, -r]];
      } else {
        var k = Math.min(10, X / 4, Y / 4);
        yol.delikler = [[k, k], [X - k, k], [X - k, Y - k], [k, Y - k]];
      }
      return yol;
    });
  }

  function sayiYaz(n) {
    var s = (Math.round(n * 1000) / 1000).toFixed(3).replace(/0+$/, '');
    return s === '-0.' ? '0.' : s;
  }

  var HARF = { 'ç': 'c', 'Ç': 'C', 'ğ': 'g', 'Ğ': 'G', 'ı': 'i', 'İ': 'I', 'ö': 'o', 'Ö': 'O',
    'ş': 's', 'Ş': 'S', 'ü': 'u', 'Ü': 'U' };

  // Controllers read plain ASCII comments and end a comment at the first ")".
  function aciklama(s) {
    return '(' + String(s).replace(/[^\u0020-\u007e]/g, function (c) {
      return HARF[c] || '?';
    }).replace(/[()]/g, '') + ')';
  }

  var TUR_ADI = { alin: 'ALIN FREZELEME', cep: 'CEP', kontur: 'KONTUR', delik: 'DELIK' };

  function gkod(p) {
    var s = ['%', 'O1000 ' + aciklama(p.ad), aciklama('REVIVOZODI PROJE ' + p.id),
      aciklama('HAM ' + sayiYaz(p.ham.x) + ' X ' + sayiYaz(p.ham.y) + ' X ' + sayiYaz(p.ham.z) + ' ' + p.malzeme),
      'G21 G90 G17 G40 G49 G80'];
    yollar(p).forEach(function (y) {
      var op = y.islem, t = y.sira, z = sayiYaz(-op.derinlik), f = 'F' + op.ilerleme;
      s.push(aciklama(t + ' ' + TUR_ADI[op.tur] + ' D' + sayiYaz(op.takim) + ' Z' + z));
      s.push('T' + t + ' M06', 'S' + op.devir + ' M03');
      if (y.delikler.length) {
        var d = y.delikler[0];
        s.push('G00 G54 X' + sayiYaz(d[0]) + ' Y' + sayiYaz(d[1]), 'G43 H' + t + ' Z' + GUVENLI_Z + '.');
        y.delikler.forEach(function (d, i) {
          s.push((i === 0 ? 'G98 G81 ' : '') + 'X' + sayiYaz(d[0]) + ' Y' + sayiYaz(d[1]) +
            (i === 0 ? ' Z' + z + ' R2. ' + f : ''));
        });
        s.push('G80');
      } else {
        var a = y.cizgi[0];
        s.push('G00 G54 X' + sayiYaz(a[0]) + ' Y' + sayiYaz(a[1]), 'G43 H' + t + ' Z' + GUVENLI_Z + '.');
        // Closed paths go down in steps of at most half the tool diameter; facing
        // takes its depth in one pass.
        var katman = op.tur === 'alin' ? 1
          : Math.max(1, Math.min(200, Math.ceil(op.derinlik / Math.max(0.5, op.takim / 2) - 1e-9)));
        for (var k = 1; k <= katman; k++) {
          s.push('G01 Z' + sayiYaz(-op.derinlik * k / katman) + ' ' + f);
          y.cizgi.slice(1).forEach(function (n) {
            s.push('G01 X' + sayiYaz(n[0]) + ' Y' + sayiYaz(n[1]));
          });
        }
        s.push('G00 Z' + GUVENLI_Z + '.');
      }
      s.push('M05');
    });
    s.push('G91 G28 Z0.', 'G90', 'M30', '%');
    return s.join('\n') + '\n';
  }

  function paket(p, zaman) {
    return {
      bicim: PAKET_BICIM,
      surum: 1,
      olusturma: zaman.toISOString(),
      proje: p,
      nc: { ad: dosyaAdi(p.ad) + '.nc', icerik: gkod(p) }
    };
  }

  kok.Proje = {
    TURLER: TURLER,
    MALZEMELER: MALZEMELER,
    yeniKimlik: yeniKimlik,
    bos: bos,
    ornek: ornek,
    normallestir: normallestir,
    oku: oku,
    dolu: dolu,
    dosyaAdi: dosyaAdi,
    projeIndirmeAdi: projeIndirmeAdi,
    projeMetni: projeMetni,
    sorgu: sorgu,
    gorunenAd: gorunenAd,
    baslik: baslik,
    yollar: yollar,
    gkod: gkod,
    paket: paket
  };
})(window);

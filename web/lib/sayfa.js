// The page: title bar, tab strip, toolbar, project editor and the host protocol.
(function () {
  'use strict';

  var P = window.Proje;
  var DIL_ANAHTARI = 'revivozodi.dil';
  var SON_ANAHTARI = 'revivozodi.son_proje';
  var TOAST_MS = 4000;
  var EN_COK_TOAST = 5;

  var METIN = {
    tr: {
      yeni: 'Yeni', ac: 'Aç', ornek: 'Örnek', kaydet: 'Kaydet', farkli: 'Farklı kaydet',
      nc: 'NC programı', paket: 'Paket', guncelleme: 'Güncellemeleri denetle', destek: 'Destek',
      dilDugme: 'EN', dilIpucu: 'Switch to English',
      kucult: 'Küçült', buyut: 'Ekranı kapla', geriAl: 'Önceki boyut', kapat: 'Kapat',
      arti: 'Yeni sekme', sekmeKapat: 'Sekmeyi kapat',
      proje: 'Proje', projeAdi: 'Proje adı', malzeme: 'Malzeme', ham: 'Ham parça (mm)',
      model: 'Model', modelYok: 'Model yok', notlar: 'İşleme notları',
      notlarIpucu: 'Bağlama, sıfır noktası, takım notları…',
      islemler: 'İşlemler', islemEkle: '+ İşlem ekle', islemYok: 'Henüz işlem yok.',
      tur: 'Tür', takim: 'Takım Ø (mm)', derinlik: 'Derinlik (mm)', devir: 'Devir (dev/dk)',
      ilerleme: 'İlerleme (mm/dk)', sil: 'İşlemi sil', onizleme: 'Üstten görünüş',
      alin: 'Alın frezeleme', cep: 'Cep', kontur: 'Kontur', delik: 'Delik delme',
      al6061: 'Alüminyum 6061', c45: 'Çelik C45', pirinc: 'Pirinç', pom: 'POM (plastik)',
      yeniProje: 'Yeni proje', adsiz: 'Adsız', kimlik: 'Kimlik: ', islemSayisi: ' işlem',
      kirli: 'Kaydedilmemiş değişiklikler', temiz: 'Kaydedilmemiş değişiklik yok',
      projeDegil: 'Proje dosyası okunamadı: ', okunamadi: 'Dosya okunamadı: ',
      aktarilamadi: 'Dosya alınamadı: ',
      paketAcildi: 'Paketteki proje açıldı; proje olarak kaydedin: ',
      kirliAcilmadi: 'Bu sekmede kaydedilmemiş değişiklikler var; önce kaydedin. Açılmadı: '
    },
    en: {
      yeni: 'New', ac: 'Open', ornek: 'Sample', kaydet: 'Save', farkli: 'Save as',
      nc: 'CNC program', paket: 'Package', guncelleme: 'Check for updates', destek: 'Support',
      dilDugme: 'TR', dilIpucu: 'Türkçeye geç',
      kucult: 'Minimise', buyut: 'Maximise', geriAl: 'Restore', kapat: 'Close',
      arti: 'New tab', sekmeKapat: 'Close tab',
      proje: 'Project', projeAdi: 'Project name', malzeme: 'Material', ham: 'Stock (mm)',
      model: 'Model', modelYok: 'No model', notlar: 'Machining notes',
      notlarIpucu: 'Clamping, zero point, tool notes…',
      islemler: 'Operations', islemEkle: '+ Add operation', islemYok: 'No operations yet.',
      tur: 'Type', takim: 'Tool Ø (mm)', derinlik: 'Depth (mm)', devir: 'Speed (rpm)',
      ilerleme: 'Feed (mm/min)', sil: 'Delete operation', onizleme: 'Top view',
      alin: 'Facing', cep: 'Pocket', kontur: 'Contour', delik: 'Drilling',
      al6061: 'Aluminium 6061', c45: 'Steel C45', pirinc: 'Brass', pom: 'POM (plastic)',
      yeniProje: 'New project', adsiz: 'Untitled', kimlik: 'Id: ', islemSayisi: ' operations',
      kirli: 'Unsaved changes', temiz: 'No unsaved changes',
      projeDegil: 'Not a readable project file: ', okunamadi: 'Could not read the file: ',
      aktarilamadi: 'Could not get the file: ',
      paketAcildi: 'Opened the project inside the package; save it as a project: ',
      kirliAcilmadi: 'This tab has unsaved changes; save them first. Not opened: '
    }
  };

  var YOL_RENGI = { alin: '#8a9bb0', cep: '#1f6feb', kontur: '#d9480f', delik: '#2f9e44' };

  var d = {
    proje: null,
    kirli: false,
    surum: 0,          // counts edits and loads
    kayitSurumu: -1,   // surum when the last project save started
    bekleyen: null,    // file picked for opening while the host decides where
    dil: 'tr',
    sekmeler: [[], -1],
    odak: null
  };

  function $(id) { return document.getElementById(id); }

  function m(k) {
    var t = METIN[d.dil];
    return Object.prototype.hasOwnProperty.call(t, k) ? t[k] : k;
  }

  function komut(k) {
    console.info('VMCAM:' + k);
  }

  function depoOku(anahtar) {
    try { return window.localStorage.getItem(anahtar); } catch (e) { return null; }
  }

  function depoYaz(anahtar, deger) {
    // Storage may be full (a very large project) or off; the file on disk is the save,
    // this copy only brings the last project back at the next start.
    try { window.localStorage.setItem(anahtar, deger); } catch (e) { /* see above */ }
  }

  // ---- Toasts -------------------------------------------------------------------

  function toastGoster(metin) {
    var kutu = $('toastlar');
    var t = document.createElement('div');
    t.className = 'toast';
    t.textContent = String(metin);
    kutu.appendChild(t);
    while (kutu.children.length > EN_COK_TOAST) kutu.removeChild(kutu.firstChild);
    setTimeout(function () {
      t.classList.add('gidiyor');
      setTimeout(function () { t.remove(); }, 300);
    }, TOAST_MS);
  }

  // ---- Language -----------------------------------------------------------------

  function dilUygula(dil) {
    d.dil = dil === 'en' ? 'en' : 'tr';
    document.documentElement.lang = d.dil;
    document.querySelectorAll('[data-m]').forEach(function (e) { e.textContent = m(e.dataset.m); });
    document.querySelectorAll('[data-mt]').forEach(function (e) { e.title = m(e.dataset.mt); });
    $('dil').textContent = m('dilDugme');
    $('notlar').placeholder = m('notlarIpucu');
    pencereCiz();
    sekmeleriCiz();
    if (d.proje) {
      islemleriCiz();
      durumCiz();
    }
  }

  // ---- Window and tabs ----------------------------------------------------------

  function pencereCiz() {
    $('buyut').title = m(document.body.classList.contains('buyuk') ? 'geriAl' : 'buyut');
  }

  function sekmeleriCiz() {
    var liste = d.sekmeler[0], etkin = d.sekmeler[1];
    var kap = $('sekme-listesi');
    kap.textContent = '';
    liste.forEach(function (s, i) {
      s = s && typeof s === 'object' ? s : {};
      var sekme = document.createElement('div');
      sekme.className = 'sekme' + (i === etkin ? ' etkin' : '');
      sekme.setAttribute('role', 'tab');
      sekme.setAttribute('aria-selected', String(i === etkin));
      sekme.dataset.i = String(i);
      sekme.title = s.ipucu == null ? '' : String(s.ipucu);
      var ad = document.createElement('span');
      ad.className = 'ad';
      ad.textContent = s.ad == null ? '' : String(s.ad);
      var kapat = document.createElement('button');
      kapat.className = 'sekme-kapat';
      kapat.title = m('sekmeKapat');
      kapat.textContent = '\u00d7';
      sekme.append(ad, kapat);
      kap.appendChild(sekme);
    });
  }

  // ---- Editor -------------------------------------------------------------------

  function basligiYaz() {
    document.title = P.baslik(d.proje, d.kirli, m('adsiz'));
    $('baslik-metin').textContent = (d.kirli ? '\u2022 ' : '') + P.gorunenAd(d.proje, m('adsiz'));
  }

  function boyutYaz(n) {
    var birim = ['B', 'KB', 'MB', 'GB'], i = 0;
    while (n >= 1024 && i < birim.length - 1) { n /= 1024; i++; }
    return n.toLocaleString(d.dil, { maximumFractionDigits: i ? 1 : 0 }) + ' ' + birim[i];
  }

  function durumCiz() {
    var p = d.proje;
    $('durum-kimlik').textContent = m('kimlik') + p.id;
    $('durum-islem').textContent = p.islemler.length + m('islemSayisi');
    var kayit = $('durum-kayit');
    kayit.textContent = m(d.kirli ? 'kirli' : 'temiz');
    kayit.classList.toggle('kirli', d.kirli);
    $('model').textContent = p.model ? p.model.ad + ' (' + boyutYaz(p.model.boyut) + ')' : m('modelYok');
  }

  function islemleriCiz() {
    var govde = document.querySelector('#islemler tbody');
    govde.textContent = '';
    d.proje.islemler.forEach(function (op, i) {
      var satir = document.createElement('tr');
      satir.dataset.i = String(i);
      var no = document.createElement('td');
      no.className = 'no';
      no.textContent = String(i + 1);
      satir.appendChild(no);

      var tur = document.createElement('select');
      tur.dataset.a = 'tur';
      P.TURLER.forEach(function (t) {
        var o = document.createElement('option');
        o.value = t;
        o.textContent = m(t);
        tur.appendChild(o);
      });
      tur.value = op.tur;
      hucre(satir, tur);

      ['takim', 'derinlik', 'devir', 'ilerleme'].forEach(function (a) {
        var g = document.createElement('input');
        g.type = 'number';
        g.step = 'any';
        g.min = '0';
        g.dataset.a = a;
        g.value = String(op[a]);
        hucre(satir, g);
      });

      var sil = document.createElement('button');
      sil.className = 'sil';
      sil.title = m('sil');
      sil.textContent = '\u2715';
      hucre(satir, sil);
      govde.appendChild(satir);
    });
    $('islem-yok').hidden = d.proje.islemler.length > 0;
  }

  function hucre(satir, icerik) {
    var td = document.createElement('td');
    td.appendChild(icerik);
    satir.appendChild(td);
  }

  var SVG = 'http://www.w3.org/2000/svg';

  function svgOge(ad, nitelik) {
    var e = document.createElementNS(SVG, ad);
    Object.keys(nitelik).forEach(function (k) { e.setAttribute(k, String(nitelik[k])); });
    return e;
  }

  function onizlemeCiz() {
    var p = d.proje, svg = $('onizleme');
    var X = p.ham.x, Y = p.ham.y;
    var pay = Math.max(X, Y) * 0.12 + 5;
    svg.textContent = '';
    svg.setAttribute('viewBox', [-pay, -pay, X + 2 * pay, Y + 2 * pay].join(' '));
    // Machine Y points up.
    var g = svgOge('g', { transform: 'matrix(1 0 0 -1 0 ' + Y + ')' });
    var cizgi = Math.max(X, Y) / 300;
    g.appendChild(svgOge('rect', { x: 0, y: 0, width: X, height: Y, fill: '#dde3ea', stroke: '#8896a6', 'stroke-width': cizgi * 2 }));
    P.yollar(p).forEach(function (y) {
      var renk = YOL_RENGI[y.islem.tur];
      if (y.cizgi.length) {
        g.appendChild(svgOge('polyline', {
          points: y.cizgi.map(function (n) { return n[0] + ',' + n[1]; }).join(' '),
          fill: 'none', stroke: renk, 'stroke-width': cizgi * 2, 'stroke-linejoin': 'round'
        }));
      }
      y.delikler.forEach(function (n) {
        g.appendChild(svgOge('circle', { cx: n[0], cy: n[1], r: y.islem.takim / 2, fill: renk }));
      });
    });
    g.appendChild(svgOge('path', { d: 'M0 0h' + pay * 0.6 + 'M0 0v' + pay * 0.6, stroke: '#c42b1c', 'stroke-width': cizgi * 3, fill: 'none' }));
    svg.appendChild(g);
  }

  function formuDoldur() {
    var p = d.proje;
    $('ad').value = p.ad;
    $('malzeme').value = p.malzeme;
    $('hamx').value = String(p.ham.x);
    $('hamy').value = String(p.ham.y);
    $('hamz').value = String(p.ham.z);
    $('notlar').value = p.notlar;
    islemleriCiz();
    onizlemeCiz();
    durumCiz();
    basligiYaz();
  }

  function sakla() {
    depoYaz(SON_ANAHTARI, JSON.stringify({ proje: d.proje, kirli: d.kirli }));
  }

  function degisti() {
    d.surum++;
    d.kirli = true;
    basligiYaz();
    durumCiz();
    onizlemeCiz();
    sakla();
  }

  function yukle(proje, kirli) {
    d.proje = proje;
    d.kirli = kirli;
    d.surum++;
    d.kayitSurumu = -1;
    d.bekleyen = null;
    formuDoldur();
    // A fresh empty tab must not push the last project out of the store.
    if (kirli || P.dolu(proje)) sakla();
  }

  // The tab holds work that New, Open or Sample must not replace.
  function isiVar() {
    return d.kirli || P.dolu(d.proje);
  }

  function sayiAl(g) {
    var n = parseFloat(g.value);
    return isFinite(n) && n >= 0 ? n : null;
  }

  function editoruBagla() {
    $('ad').addEventListener('input', function () {
      d.proje.ad = this.value;
      degisti();
    });
    $('malzeme').addEventListener('change', function () {
      d.proje.malzeme = this.value;
      degisti();
    });
    ['x', 'y', 'z'].forEach(function (e) {
      $('ham' + e).addEventListener('input', function () {
        var n = sayiAl(this);
        if (n === null || n <= 0 || n === d.proje.ham[e]) return;
        d.proje.ham[e] = n;
        degisti();
      });
    });
    $('notlar').addEventListener('input', function () {
      d.proje.notlar = this.value;
      degisti();
    });
    var govde = document.querySelector('#islemler tbody');
    govde.addEventListener('input', islemDegisti);
    govde.addEventListener('change', islemDegisti);
    govde.addEventListener('click', function (e) {
      var sil = e.target.closest('.sil');
      if (!sil) return;
      d.proje.islemler.splice(Number(sil.closest('tr').dataset.i), 1);
      islemleriCiz();
      degisti();
    });
    $('islem-ekle').addEventListener('click', function () {
      d.proje.islemler.push({ tur: 'cep', takim: 10, derinlik: 5, devir: 6000, ilerleme: 1000 });
      islemleriCiz();
      degisti();
    });
    document.addEventListener('focusin', function (e) {
      if (e.target.closest && e.target.closest('#calisma') && /^(INPUT|SELECT|TEXTAREA)$/.test(e.target.tagName))
        d.odak = e.target;
    });
  }

  function islemDegisti(e) {
    var g = e.target, a = g.dataset.a;
    if (!a) return;
    var op = d.proje.islemler[Number(g.closest('tr').dataset.i)];
    if (!op) return;
    var deger;
    if (a === 'tur') {
      if (e.type !== 'change') return;
      deger = g.value;
    } else {
      deger = sayiAl(g);
      if (deger === null) return;
      if (a === 'devir' || a === 'ilerleme') deger = Math.round(deger);
    }
    if (op[a] === deger) return;
    op[a] = deger;
    degisti();
  }

  // ---- Files --------------------------------------------------------------------

  function indir(ad, metin, tur) {
    var url = URL.createObjectURL(new Blob([metin], { type: tur }));
    var a = document.createElement('a');
    a.href = url;
    a.download = ad;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    // The host may keep the download waiting in its save dialog; the data must stay.
    setTimeout(function () { URL.revokeObjectURL(url); }, 10 * 60 * 1000);
  }

  function kaydet(farkli) {
    d.kayitSurumu = d.surum;
    indir(P.projeIndirmeAdi(d.proje, farkli), P.projeMetni(d.proje), 'application/json');
  }

  function ncDisaAktar() {
    indir(P.dosyaAdi(d.proje.ad) + '.nc', P.gkod(d.proje), 'application/octet-stream');
  }

  function paketDisaAktar() {
    indir(P.dosyaAdi(d.proje.ad) + '.paket.json', JSON.stringify(P.paket(d.proje, new Date()), null, 2),
      'application/json');
  }

  function tabanAd(ad) {
    return ad.replace(/\.[^.]*$/, '') || ad;
  }

  // Opens a file's contents in this tab. A .json is a project (or a package that holds
  // one); anything else is a model imported into a new project.
  function dosyayiAc(ad, bayt) {
    if (/\.json$/i.test(ad)) {
      var sonuc;
      try {
        sonuc = P.oku(new TextDecoder('utf-8').decode(bayt));
      } catch (e) {
        toastGoster(m('projeDegil') + ad);
        return;
      }
      if (sonuc.paket) {
        // The package file is no project file: the host must not take it as the
        // project's path, or a later Save would write the project over the package.
        yukle(sonuc.proje, true);
        toastGoster(m('paketAcildi') + ad);
        return;
      }
      yukle(sonuc.proje, false);
      komut('acildi:' + sonuc.proje.id);
      return;
    }
    var p = P.bos(tabanAd(ad));
    p.model = { ad: ad, boyut: bayt.byteLength };
    yukle(p, true);
  }

  function dosyayiOku(f) {
    f.arrayBuffer().then(function (bayt) {
      dosyayiAc(f.name, bayt);
    }, function () {
      toastGoster(m('okunamadi') + f.name);
    });
  }

  function dosyaSecildi() {
    var girdi = $('ac');
    var f = girdi.files && girdi.files[0];
    girdi.value = '';   // so that picking the same file again fires again
    if (!f) return;
    if (isiVar()) {
      d.bekleyen = f;
      komut('sekme:ac:' + encodeURIComponent(f.name));
    } else {
      dosyayiOku(f);
    }
  }

  // The file that the host handed over to this new tab, fetched once by its key.
  function aktar(anahtar, ad) {
    ad = ad || 'dosya';
    if (!anahtar) {
      toastGoster(m('aktarilamadi') + ad);
      return;
    }
    var x = new XMLHttpRequest();
    x.open('GET', '__aktar/' + encodeURIComponent(anahtar));
    x.responseType = 'arraybuffer';
    x.onload = function () {
      if ((x.status === 200 || x.status === 0) && x.response) dosyayiAc(ad, x.response);
      else toastGoster(m('aktarilamadi') + ad);
    };
    x.onerror = function () { toastGoster(m('aktarilamadi') + ad); };
    x.send();
  }

  function yeni() {
    if (isiVar()) {
      komut('sekme:yeni');
      return;
    }
    yukle(P.bos(m('yeniProje')), false);
    $('ad').focus();
    $('ad').select();
  }

  function ornek() {
    if (isiVar()) komut('sekme:ornek');
    else yukle(P.ornek(d.dil), false);
  }

  // ---- Host-to-page calls -------------------------------------------------------

  var gunluk = [];
  window.__vmcamGunluk = gunluk;

  function cagri(ad, f) {
    window['__vmcam' + ad] = function () {
      var args = Array.prototype.slice.call(arguments);
      gunluk.push({ ad: ad, args: args });
      return f.apply(null, args);
    };
  }

  cagri('Sekmeler', function (liste, etkin) {
    d.sekmeler = [Array.isArray(liste) ? liste : [], typeof etkin === 'number' ? etkin : -1];
    sekmeleriCiz();
  });

  cagri('Etkin', function () {
    var hedef = d.odak && document.contains(d.odak) ? d.odak : $('ad');
    hedef.focus({ preventScroll: true });
  });

  cagri('Kaydet', function (farkli) {
    kaydet(!!farkli);
  });

  cagri('AcBurada', function () {
    var f = d.bekleyen;
    d.bekleyen = null;
    if (!f) return;
    // Opening here replaces this tab's project; unsaved work is not thrown away for it.
    if (d.kirli) {
      toastGoster(m('kirliAcilmadi') + f.name);
      return;
    }
    dosyayiOku(f);
  });

  cagri('Toast', function (metin) {
    toastGoster(metin);
  });

  cagri('Kaydedildi', function () {
    // An edit made while the save was under way is not in the saved file.
    if (d.kayitSurumu >= 0 && d.surum !== d.kayitSurumu) return;
    d.kirli = false;
    basligiYaz();
    durumCiz();
    sakla();
  });

  cagri('Pencere', function (durum) {
    document.body.classList.toggle('buyuk', !!(durum && durum.buyuk));
    pencereCiz();
  });

  // ---- Test hooks (listed at the top of RevivozOdi.html) --------------------------

  function kopya() {
    return JSON.parse(JSON.stringify(d.proje));
  }

  window.__vmcamTest = {
    duzenle: function (metin) {
      d.proje.notlar += metin === undefined ? '\n' : String(metin);
      $('notlar').value = d.proje.notlar;
      degisti();
      return kopya();
    },
    ad: function (metin) {
      d.proje.ad = String(metin);
      $('ad').value = d.proje.ad;
      degisti();
      return kopya();
    },
    proje: kopya,
    kaydet: function (farkli) { kaydet(!!farkli); },
    nc: ncDisaAktar,
    paket: paketDisaAktar,
    yeni: yeni,
    ornek: ornek,
    boyut: function (n) {
      d.proje.notlar = '';
      var taban = new TextEncoder().encode(P.projeMetni(d.proje)).length;
      d.proje.notlar = 'x'.repeat(Math.max(0, Math.floor(n) - taban));
      $('notlar').value = d.proje.notlar;
      degisti();
      return new TextEncoder().encode(P.projeMetni(d.proje)).length;
    },
    kirli: function () { return d.kirli; }
  };

  // ---- Wiring -------------------------------------------------------------------

  function bagla() {
    document.querySelectorAll('.kenar').forEach(function (k) {
      k.addEventListener('mousedown', function (e) {
        if (e.button !== 0) return;
        e.preventDefault();
        komut('pencere:boyut:' + k.dataset.k);
      });
    });
    $('baslik').addEventListener('mousedown', function (e) {
      if (e.button !== 0) return;
      e.preventDefault();
      komut('pencere:tasi');
    });
    $('kucult').addEventListener('click', function () { komut('pencere:kucult'); });
    $('buyut').addEventListener('click', function () { komut('pencere:buyut'); });
    $('kapat').addEventListener('click', function () { komut('pencere:kapat'); });

    $('sekme-listesi').addEventListener('click', function (e) {
      var sekme = e.target.closest('.sekme');
      if (!sekme) return;
      komut((e.target.closest('.sekme-kapat') ? 'sekme:kapat:' : 'sekme:sec:') + sekme.dataset.i);
    });
    $('arti').addEventListener('click', function () { komut('sekme:arti'); });

    $('yeni').addEventListener('click', yeni);
    $('ac').addEventListener('change', dosyaSecildi);
    $('ornek').addEventListener('click', ornek);
    $('kaydet').addEventListener('click', function () { kaydet(false); });
    $('farkli').addEventListener('click', function () { kaydet(true); });
    $('nc').addEventListener('click', ncDisaAktar);
    $('paket').addEventListener('click', paketDisaAktar);
    $('guncelleme').addEventListener('click', function () { komut('guncelleme'); });
    $('destek').addEventListener('click', function () { komut('destek'); });
    $('dil').addEventListener('click', function () {
      var yeniDil = d.dil === 'tr' ? 'en' : 'tr';
      depoYaz(DIL_ANAHTARI, yeniDil);
      dilUygula(yeniDil);
      komut('dil:' + yeniDil);
    });
    // Another tab switched the language.
    window.addEventListener('storage', function (e) {
      if (e.key === DIL_ANAHTARI && e.newValue) dilUygula(e.newValue);
    });
    editoruBagla();
  }

  // The last project of the first tab, as it was at its last edit.
  function sonProje() {
    var metin = depoOku(SON_ANAHTARI);
    if (!metin) return null;
    try {
      var v = JSON.parse(metin);
      return { proje: P.normallestir(v.proje), kirli: !!v.kirli };
    } catch (e) {
      return null;
    }
  }

  function basla() {
    dilUygula(depoOku(DIL_ANAHTARI));
    bagla();
    var q = P.sorgu(window.location.search);
    if (!Object.prototype.hasOwnProperty.call(q, 'sekme')) {
      var son = sonProje();
      if (son) yukle(son.proje, son.kirli);
      else yukle(P.bos(m('yeniProje')), false);
      return;
    }
    yukle(P.bos(m('yeniProje')), false);
    if (q.eylem === 'ornek') {
      yukle(P.ornek(d.dil), false);
    } else if (q.eylem === 'ac') {
      aktar(q.t, q.ad);
    } else if (q.eylem === 'yeni') {
      $('ad').focus();
      $('ad').select();
    }
  }

  basla();
})();

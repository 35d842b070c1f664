// Commands from the page, and the hand-over map that the scheme handler reads.
#include "pencere/ana_pencere.h"

#include "pencere/cagri.h"
#include "pencere/sayfa.h"

namespace pencere {

void AnaPencere::komut(const QString&, Sayfa*) {}

std::optional<QString> AnaPencere::aktarilan(const QString& anahtar)
{
    const auto it = _aktar.constFind(anahtar);
    if (it == _aktar.cend())
        return std::nullopt;
    QString yol = *it;
    _aktar.erase(it);
    return yol;
}

void AnaPencere::_bildir(Sayfa* sayfa, const QString& metin)
{
    if (!sayfa)
        sayfa = this->sayfa();
    if (sayfa)
        sayfa->runJavaScript(cagri::toast(metin));
}

} // namespace pencere

/*
 * Builds the small HTML pages that are shown in a browser or web view: legal texts, simple notices
 * and a two-page web exam. Each page ends in page(), which adds the shared head and styles around
 * a finished body. Text is escaped where it is put into markup, since page() escapes only the
 * title. The web exam also carries a script through which its buttons send messages to the
 * surrounding app.
 */
#include "Handlers.h"

namespace zeq::server {

namespace {

// `body` and `script` are inserted as they are, so a caller must escape any outside text in them
// first. `title` is escaped here and must come in plain, or its entities would show up in the
// title bar.
std::string page(const QString &title, const QString &body, const QString &script = QString())
{
    // A single arg() call fills all three places, so a percent sign with a digit in the body or
    // the script is left alone.
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>%1</title><style>"
            "body{font-family:Quicksand,'DejaVu Sans',sans-serif;margin:0;padding:16px;color:#424242;"
            "background:#FAFAFA;line-height:1.5}h1{color:#325E81;font-size:1.4em}"
            "button{font:inherit;padding:10px 16px;margin:4px;border:0;border-radius:6px;"
            "background:#325E81;color:#FAFAFA}button.quiet{background:#E0E0E0;color:#424242}"
            ".q{background:#FFF;border:1px solid #E0E0E0;border-radius:8px;padding:12px;margin:12px 0}"
            "label{display:block;padding:4px 0}</style></head><body>\n%2\n%3</body></html>\n")
            .arg(title.toHtmlEscaped(), body, script);
    return html.toStdString();
}

} // namespace

// A fixed text without outside values, so nothing in it needs escaping.
std::string contractPage()
{
    return page(
        QStringLiteral("Üyelik Sözleşmesi"),
        QStringLiteral(
            "<h1>Üyelik Sözleşmesi</h1>"
            "<p>Bu sözleşme, Demo Yayınları sınav uygulamasına üye olan kullanıcı ile Demo Yayınları "
            "arasındaki "
            "kullanım koşullarını düzenler.</p>"
            "<p><b>1. Hizmet.</b> Uygulama; çevrim içi deneme sınavlarına katılma, sonuçları ve çözümleri "
            "görme "
            "ve konu anlatımlarını izleme imkânı sunar.</p>"
            "<p><b>2. Hesap.</b> Üye, hesap bilgilerinin doğruluğundan ve şifresinin gizliliğinden "
            "sorumludur.</p>"
            "<p><b>3. Kullanım.</b> Sınav içerikleri yalnızca kişisel çalışma amacıyla kullanılabilir; "
            "çoğaltılamaz ve paylaşılamaz.</p>"
            "<p><b>4. Sonuçlar.</b> Sıralamalar ve tahmini puanlar bilgilendirme amaçlıdır.</p>"
            "<p>Bu metin tanıtım sunucusuna aittir.</p>"));
}

std::string kvkkPage()
{
    return page(
        QStringLiteral("KVKK Aydınlatma Metni"),
        QStringLiteral(
            "<h1>Kişisel Verilerin Korunması Aydınlatma Metni</h1>"
            "<p>Demo Yayınları olarak adınızı, e-posta adresinizi, telefon numaranızı ve sınav "
            "cevaplarınızı; üyelik, sınav değerlendirmesi ve sıralama hizmetlerini sunmak amacıyla "
            "işleriz.</p>"
            "<p>Şifreniz sunucuda açık hâliyle tutulmaz; yalnızca geri çevrilemeyen bir özeti saklanır.</p>"
            "<p>Kişisel verileriniz üçüncü kişilerle paylaşılmaz. Verilerinize erişme, düzeltme ve "
            "silinmesini "
            "isteme haklarınızı yayıneviyle iletişime geçerek kullanabilirsiniz.</p>"
            "<p>Bu metin tanıtım sunucusuna aittir.</p>"));
}

// Takes plain text, not markup: "A & B" becomes "A &amp; B" in the heading, and tags in `text`
// show as characters. The title is escaped here for the heading and once more from the plain value
// in page(), so neither place is escaped twice.
std::string sharePage(const QString &title, const QString &text)
{
    return page(title,
                QStringLiteral("<h1>%1</h1><p>%2</p>").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
}

std::string webExamPage(const ServerContext &server, const FormFields &query)
{
    // Only the exact value "2" selects the closing page; a missing or different value shows the
    // questions.
    const bool second = query.value("sayfa") == QLatin1String("2");
    // The buttons call postToApp(), which is defined in the script at the end of the page. That
    // works because an inline handler looks the name up at the click, not while the page loads.
    // The size line shows "-" until onResize() is called.
    QString body = QStringLiteral("<h1>Kurumsal Deneme</h1><p id=\"size\">Ekran: -</p>"
                                  "<button onclick=\"postToApp('button_back()')\">Sınavdan Çık</button>"
                                  "<button class=\"quiet\" onclick=\"postToApp('button_go_back()')\">"
                                  "Önceki Sayfa</button>");
    if (!second) {
        // The link is only a query, so it stays on the same path, and it repeats the prefix in `p`
        // so that the next request carries it too. Radio buttons sharing a name, s1 or s2, let one
        // answer be chosen per question.
        body += QStringLiteral("<div class=\"q\"><p><b>1.</b> Türkiye'nin başkenti neresidir?</p>"
                               "<label><input type=\"radio\" name=\"s1\"> A) İstanbul</label>"
                               "<label><input type=\"radio\" name=\"s1\"> B) Ankara</label>"
                               "<label><input type=\"radio\" name=\"s1\"> C) İzmir</label></div>"
                               "<div class=\"q\"><p><b>2.</b> 12 × 15 işleminin sonucu kaçtır?</p>"
                               "<label><input type=\"radio\" name=\"s2\"> A) 170</label>"
                               "<label><input type=\"radio\" name=\"s2\"> B) 180</label>"
                               "<label><input type=\"radio\" name=\"s2\"> C) 190</label></div>"
                               "<p><a href=\"?ref=mobile&amp;p=%1&amp;sayfa=2\">Sonraki sayfa</a></p>")
                    .arg(server.prefix.toHtmlEscaped());
        // Added after arg() has run, so the links are not searched for place markers.
        body += webExamTrialLinks(server);
    } else {
        body += QStringLiteral("<div class=\"q\"><p>Deneme tamamlandı. Sonuçlarınız kurumunuz tarafından "
                               "açıklanacak.</p></div>");
    }
    // The page reaches the app through whichever bridge the web view offers: the app's ZEQ object,
    // the platform message handlers, or, failing those, a change of the address fragment.
    const QString script = QStringLiteral(R"JS(<script>
function onResize(size) { document.getElementById('size').textContent = 'Ekran: ' + size; }
function postToApp(message) {
  if (window.ZEQ && typeof window.ZEQ.postMessage === 'function') { window.ZEQ.postMessage(message); return; }
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.bridge) { window.webkit.messageHandlers.bridge.postMessage(message); return; }
  if (window.Android && typeof window.Android.postMessage === 'function') { window.Android.postMessage(message); return; }
  location.hash = 'zeq=' + encodeURIComponent(message);
}
</script>
)JS");
    return page(QStringLiteral("Kurumsal Deneme"), body, script);
}

// Picks a page by exact name. An unknown name gives an empty string, which no real page can be, so
// the caller can tell it apart.
std::string demoPage(const std::string &name, const FormFields &query)
{
    // The advertisements in checkAds() redirect to the page of this name, so renaming it here
    // means changing the address there.
    if (name == "kampanya")
        return sharePage(QStringLiteral("Yeni Deneme Setleri"),
                         QStringLiteral("Demo Yayınları deneme setleri şimdi uygulamada."));
    if (name == "video")
        return sharePage(
            QStringLiteral("Konu Anlatım Videosu"),
            QStringLiteral("Bu sayfa tanıtım sunucusunda bir video bağlantısının yerini tutar."));
    if (name == "notlar")
        return sharePage(
            QStringLiteral("Konu Notları"),
            QStringLiteral("Sözcükte anlam: bir sözcük gerçek, mecaz ya da terim anlamıyla "
                           "kullanılabilir. Anlamı belirleyen, sözcüğün cümledeki kullanımıdır."));
    // The request value is cut to 10 characters before it enters the sentence, and sharePage()
    // then escapes the whole sentence, so markup in the value appears as plain characters.
    if (name == "magaza")
        return sharePage(QStringLiteral("Satın Al"),
                         QStringLiteral("Kaynak %1 tanıtım mağazasında. Tanıtım sunucusunda satış yapılmaz.")
                             .arg(query.value("kaynak").left(10)));
    return {};
}

} // namespace zeq::server

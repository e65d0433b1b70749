/*
 * Supplies the Turkish wording of the interface, from buttons and alerts to the phrases a screen
 * reader speaks. Callers read the constants directly or join them with values, so blanks, line
 * breaks and punctuation at the edges of a text are part of its use. The strings are initialised
 * at program start, in no fixed order towards globals of other source files, so such a global must
 * not read them in its own initialiser.
 */
#pragma once

#include <QString>

namespace zeq {

// The texts the UI shows, one constant per text.
// Texts that are composed at run time hold only their fixed piece (a value is added before or after).
struct Texts {
    // general
    static inline const QString ALERT_CONNECTION = QStringLiteral("İnternet bağlantınızı kontrol edin.");
    static inline const QString ALERT_ERROR = QStringLiteral("Bir hata oluştu tekrar deneyin.");
    // Same wording as ALERT_ERROR but a constant of its own, so a change to one does not reach the
    // other.
    static inline const QString ALERT_ERROR_WEBVIEW = QStringLiteral("Bir hata oluştu tekrar deneyin.");
    // "Go back". LOGIN_BUTTON_BACK repeats this wording, so change both to keep the buttons alike.
    static inline const QString RETURN = QStringLiteral("GERİ DÖN");
    // "Close" in capitals for the eye; SPOKEN_CLOSE holds the same word in ordinary case.
    static inline const QString BUTTON_CLOSE = QStringLiteral("KAPAT");
    static inline const QString SELECT = QStringLiteral("SEÇ");
    // "Yes", the answer that ScreenIntro::answerLogout() receives as true.
    static inline const QString BUTTON_YES = QStringLiteral("EVET");
    static inline const QString BUTTON_NO = QStringLiteral("HAYIR");
    // "Full screen", worded the same as TEST_FULL, which has to be changed separately.
    static inline const QString BUTTON_FULL = QStringLiteral("TAM EKRAN");
    static inline const QString BUTTON_BUY = QStringLiteral("Satın Al");
    // Says "Loading..." with three separate dots, whereas TEST_SAVING ends in the single ellipsis
    // character.
    static inline const QString LABEL_DOWNLOADING = QStringLiteral("Yükleniyor...");
    // Appended to an item's name (leading blank).
    static inline const QString ALERT_EMPTY_QUESTION = QStringLiteral(" içerik eklenmemiştir.");
    // Invites the reader to download the app but holds no link itself. Its last two sentences are
    // the same as INTRO_LABEL_2.
    static inline const QString SHARE =
        QStringLiteral("Uygulamayı hemen indir. Sınavları takip et ve sınavlara katıl. Sonuçlarını gör.");

    // lesson lists
    static inline const QString AUTO_COMPLETE_LIST = QStringLiteral("Yazmaya başla...");
    // "Learning outcomes"; TEST_BUTTON_SUBJECT uses the same term, so the two should be reworded
    // together.
    static inline const QString SUBJECTS = QStringLiteral("Kazanımlar");
    // "Topic lessons", the same term as in INTRO_BUTTON_5.
    static inline const QString SUBJECTS_CONTENT = QStringLiteral("Konu Anlatımları");
    static inline const QString BUTTON_WATCH = QStringLiteral("İZLE");

    // search and filters
    static inline const QString AUTO_COMPLETE = QStringLiteral("Sınav Ara");
    // "Search for an exam"; the next two name the exam's field and its type.
    static inline const QString PL_SECTION = QStringLiteral("Sınav Alanı");
    static inline const QString PL_TYPE = QStringLiteral("Sınav Türü");

    // score calculation
    static inline const QString CALCULATE_POINT = QStringLiteral("PUAN HESAPLAMA");
    // "Calculate" as a command, while CALCULATE_POINT is the noun phrase "score calculation".
    static inline const QString CALCULATE = QStringLiteral("HESAPLA");
    static inline const QString CALCULATE_TITLE_MAIN = QStringLiteral("Aşağıdan işlem seçin.");
    // Past scores are reached in two steps: this text asks for the exam type, and
    // CALCULATE_TITLE_HISTORY_2 for the date of the calculation.
    static inline const QString CALCULATE_TITLE_HISTORY_1 =
        QStringLiteral("Geçmiş hesaplarınızı görüntülemek için sınav türü seçin.");
    static inline const QString CALCULATE_TITLE_HISTORY_2 = QStringLiteral("Hesaplama tarihi seçin.");
    // A new score also takes two steps: first the exam type, then in CALCULATE_TITLE_NEW_2 the
    // exams related to that type.
    static inline const QString CALCULATE_TITLE_NEW_1 = QStringLiteral("Puan hesabı için sınav türü seçin.");
    static inline const QString CALCULATE_TITLE_NEW_2 =
        QStringLiteral("Sınav türü ile ilişkili sınavları seçin.");
    static inline const QString NEW_CALCULATE = QStringLiteral("Yeni Puan Hesapla");
    static inline const QString HISTORY_CALCULATE = QStringLiteral("Geçmiş Puanlarım");
    // Names the exam type as the missing choice; the next two only ask for a selection in general.
    static inline const QString CALCULATE_ALERT = QStringLiteral("Lütfen sınav türü seçin.");
    static inline const QString CALCULATE_ALERT_EMPTY = QStringLiteral("Lütfen seçim yapın.");
    // Same wording as CALCULATE_ALERT_EMPTY, kept apart so that the empty list can get its own
    // text.
    static inline const QString CALCULATE_ALERT_EMPTY_LIST = QStringLiteral("Lütfen seçim yapın.");
    static inline const QString SHOW_POINT = QStringLiteral("PUANI GÖSTER");

    // home
    static inline const QString INTRO_BUTTON_SIGN_UP = QStringLiteral("Giriş yapın veya hesap oluşturun");
    // The number at the end of these six names matches the value in ScreenIntro::Button: Exams is
    // 1 and SolutionApp is 6. A reordered enum would need the texts moved with it.
    static inline const QString INTRO_BUTTON_1 = QStringLiteral("Sınavları Gör");
    static inline const QString INTRO_BUTTON_2 = QStringLiteral("Sonuçları Gör");
    // "Institutional mock exams", the label that goes with WebExams, value 3.
    static inline const QString INTRO_BUTTON_3 = QStringLiteral("Kurumsal Denemeler");
    static inline const QString INTRO_BUTTON_4 = QStringLiteral("Puan Hesapla");
    static inline const QString INTRO_BUTTON_5 = QStringLiteral("Konu Anlatımlarını Aç");
    static inline const QString INTRO_BUTTON_6 = QStringLiteral("Çözüm Uygulamasına Git");
    static inline const QString INTRO_LABEL_2 =
        QStringLiteral("Sınavları takip et ve sınavlara katıl. Sonuçlarını gör.");
    // Tells a user who is not signed in that the app needs a login and that an account is free.
    static inline const QString INTRO_ALERT = QStringLiteral(
        "Uygulamayı kullanabilmek için giriş yapın. Hesabınız yoksa ücretsiz oluşturabilirsiniz.");
    // Says that signing in failed for lack of a connection, unlike ALERT_CONNECTION, which only
    // asks to check it.
    static inline const QString INTRO_CALLOUT_CONNECTION =
        QStringLiteral("İnternet bağlantısı olmadığından giriş yapılamadı.");
    // Greeting: PART_1 + user name + "!", then PART_2 on the second line.
    static inline const QString INTRO_BUTTON_BOTTOM_PART_1 = QStringLiteral("Merhaba ");
    // Holds no line break of its own, so the break has to be added when the greeting is joined.
    // For a user X the lines are "Merhaba X!" and this text.
    static inline const QString INTRO_BUTTON_BOTTOM_PART_2 = QStringLiteral("Bilgi ve çıkış için tıkla.");
    // The text reads "My details", not "password" as the name suggests.
    static inline const QString INTRO_BUTTON_PASSWORD = QStringLiteral("Bilgilerim");
    static inline const QString INTRO_BUTTON_LOGOUT = QStringLiteral("Çıkış Yap");
    // A yes or no question, so its wording must keep fitting BUTTON_YES and BUTTON_NO.
    static inline const QString INTRO_ALERT_LOGOUT = QStringLiteral("Çıkış yapmak istiyor musunuz?");

    // login
    static inline const QString LOGIN_TITLE = QStringLiteral("KULLANICI GİRİŞİ");
    static inline const QString LOGIN_INPUT_MAIL = QStringLiteral("E - posta");
    // The pattern shows ten digits that begin with 5, without a leading zero or a country code.
    static inline const QString LOGIN_INPUT_PHONE = QStringLiteral("Telefon (5XX XXX XX XX)");
    static inline const QString LOGIN_INPUT_NAME = QStringLiteral("İsim Soyisim");
    static inline const QString LOGIN_INPUT_PASSWORD = QStringLiteral("Şifre");
    static inline const QString LOGIN_BUTTON_ENTER = QStringLiteral("GİRİŞ YAP");
    static inline const QString LOGIN_BUTTON_PASSWORD = QStringLiteral("Şifremi Unuttum");
    static inline const QString LOGIN_BUTTON_NEW_ACCOUNT = QStringLiteral("Hesabınız yok mu? HESAP OLUŞTUR");
    static inline const QString LOGIN_BUTTON_BACK = QStringLiteral("GERİ DÖN");
    static inline const QString TITLE_PASSWORD = QStringLiteral("Şifre Sıfırlama");
    // The compiler joins the two literals, and the blank at the end of the first keeps "Sıfırlama"
    // and "linki" apart. The text asks for the mail address registered in the system, since the
    // reset link goes there.
    static inline const QString LOGIN_LABEL_INFO =
        QStringLiteral("Şifrenizin sıfırlanabilmesi için sisteme kayıtlı e-posta adresinizi girin. Sıfırlama "
                       "linki e-posta adresinize gidecektir.");
    static inline const QString BUTTON_PASSWORD_SEND = QStringLiteral("SIFIRLA");

    // sign-up
    static inline const QString SIGN_LABEL = QStringLiteral("Birkaç adımda yeni hesap oluşturun");
    static inline const QString SIGN_BUTTON = QStringLiteral("YENİ HESAP OLUŞTUR");
    // "Repeat password", the second entry that ScreenSign compares with the first.
    static inline const QString SIGN_INPUT_PASSWORD = QStringLiteral("Şifre Tekrarı");
    // Names no field, so the login, reset and sign-up checks can share it; the Field value beside
    // it in each check tells which input is meant.
    static inline const QString SIGN_CALLOUT_EMPTY = QStringLiteral("Boş alan bırakmayın");
    // Given when the mail has no "@": "ab" brings it up, while "a@b" passes the check.
    static inline const QString SIGN_CALLOUT_MAIL = QStringLiteral("Mail adresini doğru girin");
    // On sign-up this comes with the repeated password being emptied.
    static inline const QString SIGN_CALLOUT_PASSWORD = QStringLiteral("Şifreler aynı değil");
    // Tells the user to sign in now, because ScreenSign::create() makes the account without
    // logging in.
    static inline const QString SIGN_ALERT =
        QStringLiteral("Hesabınız oluşturuldu. Artık giriş yapabilirsin.");
    // The two document names carry different apostrophes, a curved one and a straight one, so a
    // text search for one form misses the other.
    static inline const QString SIGN_INFO = QStringLiteral(
        "Üye olarak Üyelik Sözleşmesi’ni ve KVKK Metni'ni okuduğunuzu ve kabul ettiğinizi onaylıyorsunuz.");
    // The "> " in this and the next text is part of the label and is shown as written.
    static inline const QString SIGN_INFO_CONTRACT = QStringLiteral("> Üyelik Sözleşmesi");
    static inline const QString SIGN_INFO_KVKK = QStringLiteral("> KVKK Metni");

    // profile
    static inline const QString EDIT_LABEL = QStringLiteral("Bilgilerinizi güncelleyin");
    static inline const QString EDIT_BUTTON = QStringLiteral("GÜNCELLE");
    // "New password" and its repetition, worded apart from the sign-up texts because an account
    // already has a password here.
    static inline const QString EDIT_INPUT_PASSWORD_1 = QStringLiteral("Yeni Şifre");
    static inline const QString EDIT_INPUT_PASSWORD_2 = QStringLiteral("Yeni Şifre Tekrarı");

    // exams
    static inline const QString EXAM_INPUT_TITLE = QStringLiteral("SINAVLAR");
    static inline const QString EXAM_POPUP_DATE = QStringLiteral("Sınav Tarihleri");
    // Followed by the date and time.
    static inline const QString EXAM_POPUP_DATE_START = QStringLiteral("Başlangıç\n");
    // Ends in a line break like the start text, so the value falls on the line below.
    static inline const QString EXAM_POPUP_DATE_END = QStringLiteral("Bitiş\n");
    static inline const QString EXAM_POPUP_DURATION = QStringLiteral("Sınav Süresi");
    // Result policy by result_type 1, 2 and 3.
    static inline const QString EXAM_POPUP_RESULT_1 =
        QStringLiteral("Sonuçlar sınav tarihi bitince açıklanacak.");
    // Results come the moment the user's own exam ends, whereas type 1 waits for the exam's
    // closing date.
    static inline const QString EXAM_POPUP_RESULT_2 =
        QStringLiteral("Sonuçlar sınavınız bittiği an açıklanacak.");
    // For type 3 the publisher decides when the results appear, so the text promises no moment.
    static inline const QString EXAM_POPUP_RESULT_3 =
        QStringLiteral("Sonuçlar yayıncı tarafından açıklanacak.");
    // Join button by exam status 0 (time over), 1 (open) and 2 (not started).
    static inline const QString EXAM_POPUP_BUTTON_1 = QStringLiteral("SINAV SÜRESİ DOLMUŞ");
    // The suffix is the status plus one: status 1, an open exam, takes EXAM_POPUP_BUTTON_2.
    static inline const QString EXAM_POPUP_BUTTON_2 = QStringLiteral("SINAVA KATIL");
    static inline const QString EXAM_POPUP_BUTTON_3 = QStringLiteral("SINAV DAHA BAŞLAMADI");
    // "See the questions"; it lies outside the status numbering of the three labels above.
    static inline const QString EXAM_POPUP_BUTTON_RESULT = QStringLiteral("SORULARI GÖR");
    static inline const QString EXAM_ALERT = QStringLiteral("Sınavı başlatmak istiyor musunuz?");
    static inline const QString EXAM_LOADING_TITLE = QStringLiteral("Sorular yükleniyor");
    static inline const QString JYN_RENDERER_STATUS_0 = QStringLiteral("Sınav süresi doldu"); // not quoted
    // Net rule: calc + EXAM_NET_1 when calc is not 0, otherwise EXAM_NET_2.
    static inline const QString EXAM_NET_1 = QStringLiteral(" yanlış 1 doğruyu götürür.");
    // A whole sentence used alone, so it starts with a capital and no blank. With calc 4 the other
    // text gives "4 yanlış 1 doğruyu götürür.", four wrong answers cancelling one right one.
    static inline const QString EXAM_NET_2 = QStringLiteral("Yanlış doğruyu götürmez.");

    // test
    static inline const QString TEST_BUTTON_LIST = QStringLiteral("Soru Listesi");
    // Beside the question number while an answer of the exam waits for the server's confirmation.
    static inline const QString TEST_SAVING = QStringLiteral("Kaydediliyor…");
    // The blank at the end separates the label from the remaining time that follows it.
    static inline const QString TEST_LABEL_TIME = QStringLiteral("KALAN SÜRE : ");
    static inline const QString TEST_FULL = QStringLiteral("TAM EKRAN");
    static inline const QString TEST_BUTTON_FINISH = QStringLiteral("Sınavı Bitir");
    static inline const QString TEST_BUTTON_SOLUTION = QStringLiteral("Çözümü Gör");
    static inline const QString TEST_BUTTON_SUBJECT = QStringLiteral("Kazanımları Gör");
    // Asks before the exam is finished, while TEST_TIME_IS_UP only states that the time has run
    // out and leaves no choice.
    static inline const QString TEST_ALERT = QStringLiteral("Sınavı bitirmek istiyor musunuz?");
    static inline const QString TEST_TIME_IS_UP = QStringLiteral("Sınav süreniz doldu.");
    // Question list rows: the position from 1 + TEST_LIST_ROW; TEST_LIST_EMPTY for no answer.
    static inline const QString TEST_LIST_ROW = QStringLiteral(". SORU");
    // Stands where an answer's letter would be; the first row's own label reads "1. SORU".
    static inline const QString TEST_LIST_EMPTY = QStringLiteral("-");

    // results
    static inline const QString RESULT_TITLE = QStringLiteral("SONUÇLAR");
    // Result box of a row: announced (result_status 0) or awaited.
    static inline const QString RESULT_ITEM_BUTTON_0 = QStringLiteral("Sonuçlar\naçıklandı");
    // Broken into two lines at the same place as the announced text, so both fill the result box
    // alike.
    static inline const QString RESULT_ITEM_BUTTON_1 = QStringLiteral("Sonuçlar\nbekleniyor");
    static inline const QString RESULT_TOP_TITLE = QStringLiteral("Dereceye Girenler");
    // Row lines, each followed by a value.
    static inline const QString START_DATE = QStringLiteral("Başlangıç : ");
    // These lines end in " : " with a blank, so the value can be added directly behind them.
    static inline const QString END_DATE = QStringLiteral("Bitiş : ");
    static inline const QString TOTAL_PARTICIPATION = QStringLiteral("Toplam Katılım : ");
    static inline const QString EXAM_DURATION = QStringLiteral("Sınav süresi : ");
    // Test screen title: exam name + TOTAL_USER + participation count.
    static inline const QString TOTAL_USER = QStringLiteral("\nKatılım : ");
    // "Rank", a heading without a separator, unlike the row lines that take a value.
    static inline const QString USER_ORDER = QStringLiteral("SIRA");
    // Answer counts, each followed by its number.
    static inline const QString RESULT_CORRECT = QStringLiteral("Doğru\n");
    // The four counts share the shape of a word and a line break, which puts each number under its
    // word.
    static inline const QString RESULT_WRONG = QStringLiteral("Yanlış\n");
    static inline const QString RESULT_EMPTY = QStringLiteral("Boş\n");
    static inline const QString RESULT_CLEAR_CORRECT = QStringLiteral("Net\n");

    // Names a screen reader says for controls that show an icon and no text, and the words it adds
    // to a row or an answer for what the eye reads from colours and marks.
    static inline const QString SPOKEN_BACK = QStringLiteral("Geri");
    static inline const QString SPOKEN_REFRESH = QStringLiteral("Yenile");
    // Written in ordinary case, as a screen reader may spell out words in capitals.
    static inline const QString SPOKEN_CLOSE = QStringLiteral("Kapat");
    static inline const QString SPOKEN_SHARE = QStringLiteral("Paylaş");
    // "Parent folder", for the control that goes up one level, as opposed to SPOKEN_BACK.
    static inline const QString SPOKEN_UP = QStringLiteral("Üst klasör");
    static inline const QString SPOKEN_PREVIOUS = QStringLiteral("Önceki soru");
    static inline const QString SPOKEN_NEXT = QStringLiteral("Sonraki soru");
    static inline const QString SPOKEN_PLAY = QStringLiteral("Oynat");
    static inline const QString SPOKEN_PAUSE = QStringLiteral("Duraklat");
    static inline const QString SPOKEN_FULL_SCREEN = QStringLiteral("Tam ekran");
    // "Position": it names what the seek control sets, not the action.
    static inline const QString SPOKEN_SEEK = QStringLiteral("Konum");
    static inline const QString SPOKEN_LOADING = QStringLiteral("Yükleniyor");
    static inline const QString SPOKEN_DRAW_TOOLS = QStringLiteral("Çizim araçları");
    // Exam states as words, by status 0 (time over), 1 (open) and 2 (not started); then the tick.
    static inline const QString SPOKEN_EXAM_OVER = QStringLiteral("Süresi doldu");
    // Says "open to join" for status 1; EXAM_POPUP_BUTTON_2 expresses the same state as a command.
    static inline const QString SPOKEN_EXAM_OPEN = QStringLiteral("Katılıma açık");
    static inline const QString SPOKEN_EXAM_NOT_STARTED = QStringLiteral("Daha başlamadı");
    // "You took part" is separate from the three states, since an exam can be taken and also be
    // over.
    static inline const QString SPOKEN_EXAM_TAKEN = QStringLiteral("Katıldınız");
    // After an answer's letter in review.
    static inline const QString SPOKEN_ANSWER_CORRECT = QStringLiteral("doğru cevap");
    // Begins in lower case because it continues after the answer's letter. An answer can be both
    // the correct one and the user's own, so the two phrases do not exclude each other.
    static inline const QString SPOKEN_ANSWER_YOURS = QStringLiteral("sizin cevabınız");
    // The scratch tools by their icon keys.
    static inline const QString SPOKEN_TOOL_PINCH = QStringLiteral("Kaydır ve yakınlaştır");
    // "Pencil"; the marker below is called a highlighter, which keeps the two pens apart by ear.
    static inline const QString SPOKEN_TOOL_PENCIL = QStringLiteral("Kalem");
    static inline const QString SPOKEN_TOOL_MARKER = QStringLiteral("Fosforlu kalem");
    static inline const QString SPOKEN_TOOL_LINE = QStringLiteral("Çizgi");
    // Says "rectangle" although the name has SQUARE.
    static inline const QString SPOKEN_TOOL_SQUARE = QStringLiteral("Dikdörtgen");
    static inline const QString SPOKEN_TOOL_TRIANGLE = QStringLiteral("Üçgen");
    static inline const QString SPOKEN_TOOL_CIRCLE = QStringLiteral("Daire");
    static inline const QString SPOKEN_TOOL_ERASER = QStringLiteral("Silgi");
    // "Thickness", which tells the listener more about a stroke than a plain "size" would.
    static inline const QString SPOKEN_TOOL_SIZE = QStringLiteral("Kalınlık");
    static inline const QString SPOKEN_TOOL_COLOR = QStringLiteral("Renk");
    // "Delete the last drawing" takes back one stroke, while the next text, "clear all", covers
    // the whole sheet.
    static inline const QString SPOKEN_TOOL_UNDO = QStringLiteral("Son çizimi sil");
    static inline const QString SPOKEN_TOOL_CLEAR = QStringLiteral("Hepsini temizle");
    static inline const QString SPOKEN_TOOL_CLOSE = QStringLiteral("Araçları kapat");
    // The colour names give a listener what sighted users read from the swatches, so a new colour
    // needs a text here too.
    static inline const QString SPOKEN_COLOR_BLACK = QStringLiteral("Siyah");
    static inline const QString SPOKEN_COLOR_WHITE = QStringLiteral("Beyaz");
    static inline const QString SPOKEN_COLOR_BLUE = QStringLiteral("Mavi");
    static inline const QString SPOKEN_COLOR_RED = QStringLiteral("Kırmızı");
    static inline const QString SPOKEN_COLOR_GREEN = QStringLiteral("Yeşil");
    static inline const QString SPOKEN_COLOR_YELLOW = QStringLiteral("Sarı");
};

} // namespace zeq

/*
 * Handles sign-in, new accounts, password reset requests and profile changes. Handlers read their
 * fields from the request form, throw ApiError to refuse, and return the fields of the reply;
 * registerAccountApi puts them in the table that the server looks operations up in. Creation,
 * reset and update take their input through the require helpers, which throw on bad input before
 * the database is written. Sign-in does without them and keeps a failure count per mail in the
 * login_failures table, which it checks before looking at the password and clears on success.
 * Writes run inside a Transaction and are lost unless it is committed.
 */
#include "ApiError.h"
#include "ExamState.h"
#include "Handlers.h"
#include "PasswordHasher.h"
#include "Sessions.h"

namespace zeq::server {

namespace {

// One text for a malformed password field, an unknown mail and a wrong password, so the login
// reply does not tell which of them it was.
const QString kWrongLogin = QStringLiteral("Mail adresi veya şifre hatalı.");
const QString kTooManyLogins =
    QStringLiteral("Çok sayıda hatalı giriş denemesi yapıldı. Lütfen 15 dakika sonra tekrar deneyin.");

// Wrong passwords for one mail: this many within the window lock the mail for the lock time, whatever the
// password; a good login clears the count.
constexpr int kFailuresBeforeLock = 5;
// Counted from the first failure, not the latest. With failures at 12:00, 12:05 and 12:14, the
// next one at 12:16 finds first_at older than 12:01, so the row is dropped and the count is 1
// again.
constexpr qint64 kFailureWindowSecs = 15 * 60;
constexpr qint64 kLockSecs = 15 * 60;

// A mail without a row, or with a row that only counts failures, is not locked. The comparison is
// strict, so the lock is already over at the stored second itself.
bool loginLocked(ApiContext &ctx, const QString &mail)
{
    auto stmt = ctx.db.prepare("SELECT locked_until FROM login_failures WHERE mail = ?");
    stmt.bind(1, mail);
    if (!stmt.next() || stmt.isNull(0))
        return false;
    return ctx.now < fromStored(stmt.textAt(0));
}

void recordLoginFailure(ApiContext &ctx, const QString &mail)
{
    // Taken before the count is read: the write lock keeps two failures arriving together from
    // reading the same number and losing one.
    Transaction tx(ctx.db);
    // Old rows go, so mails tried once long ago do not pile up.
    ctx.db.prepare("DELETE FROM login_failures WHERE first_at < ? AND (locked_until IS NULL OR locked_until < ?)")
        .bindAll(toStored(ctx.now.addSecs(-kFailureWindowSecs)), toStored(ctx.now))
        .run();
    int failures = 0;
    {
        // The inner block ends the statement, and so resets it, before the same table is written.
        auto stmt = ctx.db.prepare("SELECT failures FROM login_failures WHERE mail = ?");
        stmt.bind(1, mail);
        if (stmt.next())
            failures = stmt.intAt(0);
    }
    ++failures;
    // With 4 failures stored, this one makes 5 and locks: at 12:00 the row gets a count of 0 and
    // locked_until 12:15.
    if (failures >= kFailuresBeforeLock) {
        // Locked; once the lock is over the count starts again.
        ctx.db
            .prepare("INSERT INTO login_failures (mail, failures, first_at, locked_until) VALUES (?, 0, ?, ?) "
                     "ON CONFLICT(mail) DO UPDATE SET failures = 0, first_at = excluded.first_at, "
                     "locked_until = excluded.locked_until")
            .bindAll(mail, toStored(ctx.now), toStored(ctx.now.addSecs(kLockSecs)))
            .run();
    } else if (failures == 1) {
        // The row may still be there with the count of 0 that a lock leaves, so a plain INSERT
        // could collide with it. This failure starts a new window.
        ctx.db
            .prepare("INSERT INTO login_failures (mail, failures, first_at) VALUES (?, 1, ?) "
                     "ON CONFLICT(mail) DO UPDATE SET failures = 1, first_at = excluded.first_at")
            .bindAll(mail, toStored(ctx.now))
            .run();
    } else {
        // first_at stays as it is, because the window runs from the first failure.
        ctx.db.prepare("UPDATE login_failures SET failures = ? WHERE mail = ?").bindAll(failures, mail).run();
    }
    tx.commit();
}

// A rough shape check on the trimmed text; the length counts UTF-16 units.
QString requireMail(const ApiContext &ctx)
{
    const QString mail = ctx.form.text("mail").trimmed();
    if (!mail.contains(QLatin1Char('@')) || mail.size() > 254 || mail.contains(QLatin1Char(' ')))
        throw ApiError(QStringLiteral("Mail adresini doğru girin"));
    return mail;
}

// Lower case makes the hash stored by userCreate and userUpdate independent of the letter case the
// client sent.
QString requireDigest(const ApiContext &ctx)
{
    const QString digest = ctx.form.text("password");
    if (!isPasswordDigest(digest))
        throw ApiError(QStringLiteral("Geçersiz şifre bilgisi gönderildi."));
    return digest.toLower();
}

QString requireName(const ApiContext &ctx)
{
    const QString name = ctx.form.text("name").trimmed();
    if (name.isEmpty() || name.size() > 100)
        throw ApiError(QStringLiteral("İsim Soyisim alanını doğru girin."));
    return name;
}

QString requirePhone(const ApiContext &ctx)
{
    const QString phone = ctx.form.text("phone");
    // Compared with '0' to '9' rather than QChar::isDigit, which also accepts the digits of other
    // scripts. Ten digits pass; the same number with a leading zero has eleven and is refused.
    bool digits = !phone.isEmpty() && phone.size() <= 10;
    for (const QChar c : phone)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        throw ApiError(QStringLiteral("Telefon numarasını en fazla 10 rakam olarak girin."));
    return phone;
}

QJsonObject userLogin(ApiContext &ctx)
{
    // Trimmed as in requireMail, so that the mail matches the one stored at creation and spaces
    // around it do not start a separate failure count.
    const QString mail = ctx.form.text("mail").trimmed();
    const QString digest = ctx.form.text("password");
    // Comes before any password work, so even the right password is refused during a lock. These
    // attempts are not recorded and do not prolong it.
    if (loginLocked(ctx, mail))
        throw ApiError(kTooManyLogins);
    // The failure is committed inside recordLoginFailure before the exception is thrown, so
    // unwinding does not undo it.
    const auto wrong = [&] {
        recordLoginFailure(ctx, mail);
        return ApiError(kWrongLogin);
    };
    if (!isPasswordDigest(digest))
        throw wrong();
    // Stays 0 when no user has this mail.
    std::int64_t id = 0;
    QString name;
    QString phone;
    PasswordHasher::Hash stored;
    {
        auto stmt = ctx.db.prepare(
            "SELECT id, name, phone, pw_salt, pw_hash, pw_iterations FROM users WHERE mail = ?");
        stmt.bind(1, mail);
        if (stmt.next()) {
            id = stmt.int64At(0);
            name = stmt.textAt(1);
            phone = stmt.textAt(2);
            stored = {stmt.blobAt(3), stmt.blobAt(4), stmt.intAt(5)};
        }
    }
    if (id == 0)
        throw wrong();
    if (!PasswordHasher::verify(digest, stored))
        throw wrong();
    // Opened after the slow hash check, so other writers do not wait for it. Clearing the count
    // and issuing the token take effect together.
    Transaction tx(ctx.db);
    ctx.db.prepare("DELETE FROM login_failures WHERE mail = ?").bindAll(mail).run();
    const QString token = sessions::issue(ctx.db, id, ctx.now);
    tx.commit();
    return {{QStringLiteral("id"), static_cast<qint64>(id)},
            {QStringLiteral("token"), token},
            {QStringLiteral("name"), name},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("date"), localTime(ctx.now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
}

QJsonObject userCreate(ApiContext &ctx)
{
    const QString name = requireName(ctx);
    const QString mail = requireMail(ctx);
    const QString phone = requirePhone(ctx);
    const QString digest = requireDigest(ctx);
    // Hashing is slow by design, so it is done before the transaction takes the write lock shared
    // by all connections.
    const auto hash = PasswordHasher(ctx.server.hashIterations).hash(digest);
    Transaction tx(ctx.db);
    {
        // Checked under the write lock, so two requests for the same mail cannot both find it
        // free.
        auto exists = ctx.db.prepare("SELECT 1 FROM users WHERE mail = ?");
        exists.bind(1, mail);
        if (exists.next())
            throw ApiError(QStringLiteral("Bu mail adresiyle kayıtlı bir hesap zaten var."));
    }
    ctx.db
        .prepare("INSERT INTO users (mail, name, phone, pw_salt, pw_hash, pw_iterations, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bindAll(mail, name, phone, hash.salt, hash.hash, hash.iterations, toStored(ctx.now))
        .run();
    tx.commit();
    // An empty object is enough: the server adds a true status to a reply that has none.
    return {};
}

QJsonObject userResetPassword(ApiContext &ctx)
{
    const QString mail = requireMail(ctx);
    Transaction tx(ctx.db);
    auto user = ctx.db.prepare("SELECT id FROM users WHERE mail = ?");
    user.bind(1, mail);
    if (!user.next())
        throw ApiError(QStringLiteral("Bu mail adresiyle kayıtlı bir hesap bulunamadı."));
    // The demo records the request only; no mail leaves the machine.
    ctx.db.prepare("INSERT INTO password_resets (user_id, created_at) VALUES (?, ?)")
        .bindAll(user.int64At(0), toStored(ctx.now))
        .run();
    tx.commit();
    return {};
}

QJsonObject userUpdate(ApiContext &ctx)
{
    // The account to change comes from the token, not from a mail in the form; the mail itself
    // cannot be changed here.
    const std::int64_t userId = ctx.authenticate();
    const QString name = requireName(ctx);
    const QString phone = requirePhone(ctx);
    const QString digest = requireDigest(ctx);
    const auto hash = PasswordHasher(ctx.server.hashIterations).hash(digest);
    PasswordHasher::Hash stored;
    {
        auto old = ctx.db.prepare("SELECT pw_salt, pw_hash, pw_iterations FROM users WHERE id = ?");
        old.bind(1, userId);
        if (old.next())
            stored = {old.blobAt(0), old.blobAt(1), old.intAt(2)};
    }
    // Must be worked out before the UPDATE replaces the old hash. The password field is required
    // even when only the name or phone changes, so this is what tells a new password from a
    // repeated one.
    const bool passwordChanged = !PasswordHasher::verify(digest, stored);
    Transaction tx(ctx.db);
    // The hash is rewritten even for an unchanged password, which brings the account to the
    // current hashIterations.
    ctx.db
        .prepare(
            "UPDATE users SET name = ?, phone = ?, pw_salt = ?, pw_hash = ?, pw_iterations = ? WHERE id = ?")
        .bindAll(name, phone, hash.salt, hash.hash, hash.iterations, userId)
        .run();
    // A new password ends every other session of the account; the one that changed it goes on.
    if (passwordChanged)
        sessions::revokeOthers(ctx.db, userId, ctx.form.value("token"));
    tx.commit();
    return {};
}

} // namespace

void registerAccountApi(OperationTable &table)
{
    // The keys are the values of the `process` query field, matched with their exact case.
    table["user_login"] = userLogin;
    table["user_create"] = userCreate;
    table["user_reset_password"] = userResetPassword;
    table["user_update"] = userUpdate;
}

} // namespace zeq::server

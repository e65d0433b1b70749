/*
 * Brings an SQLite database to the table layout the server expects, whether the file is new or
 * already in use. A lookup in sqlite_master decides whether the base tables are created; the later
 * additions then run on each call, and their IF NOT EXISTS clauses make repeats harmless. The base
 * script has to come first, because the later indexes are built on its tables. The result tells
 * the caller which of the two cases it met.
 */
#include "Schema.h"

namespace zeq::server {

namespace {

// These statements have no IF NOT EXISTS, so running the script on a database that already has the
// tables fails at the first one. Deleting a user cascades to tokens, resets, attempts, answers and
// point history, while the references to exams, questions and contents have no cascade. SQLite
// acts on either kind only when foreign keys are enabled on the connection. In both answer tables
// the key is (user_id, question_id), so a user holds at most one row per question in each.
constexpr const char *kSchema = R"SQL(
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    mail TEXT NOT NULL UNIQUE COLLATE NOCASE,
    name TEXT NOT NULL,
    phone TEXT NOT NULL,
    pw_salt BLOB NOT NULL,
    pw_hash BLOB NOT NULL,
    pw_iterations INTEGER NOT NULL,
    created_at TEXT NOT NULL);
CREATE TABLE tokens (
    token_key TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL);
CREATE TABLE password_resets (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL);
CREATE TABLE branches (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE exam_types (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE sources (
    id INTEGER PRIMARY KEY,
    parent_id INTEGER NOT NULL,
    sort INTEGER NOT NULL,
    nm TEXT NOT NULL,
    cover TEXT NOT NULL,
    is_folder INTEGER NOT NULL,
    buy_url TEXT,
    content_error TEXT);
CREATE TABLE contents (
    id INTEGER PRIMARY KEY,
    source_id INTEGER REFERENCES sources(id),
    sort INTEGER NOT NULL,
    nm TEXT NOT NULL,
    cover TEXT NOT NULL,
    solved_type TEXT NOT NULL,
    url TEXT,
    video TEXT,
    audio TEXT,
    swf TEXT);
CREATE TABLE exams (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    branch_id INTEGER NOT NULL REFERENCES branches(id),
    type_id INTEGER NOT NULL REFERENCES exam_types(id),
    sort INTEGER NOT NULL,
    infinite INTEGER NOT NULL,
    infinite_description TEXT NOT NULL,
    start_at TEXT,
    end_at TEXT,
    unlimited INTEGER NOT NULL,
    unlimited_description TEXT NOT NULL,
    is_duration INTEGER NOT NULL,
    duration INTEGER NOT NULL,
    duration_description TEXT NOT NULL,
    result_type INTEGER NOT NULL,
    calc INTEGER NOT NULL,
    announced INTEGER NOT NULL,
    show_answer INTEGER NOT NULL,
    is_rank INTEGER NOT NULL,
    is_user_result INTEGER NOT NULL,
    is_rating INTEGER NOT NULL,
    options TEXT NOT NULL);
CREATE TABLE questions (
    id INTEGER PRIMARY KEY,
    exam_id INTEGER NOT NULL REFERENCES exams(id),
    position INTEGER NOT NULL,
    server_name TEXT NOT NULL,
    answer TEXT NOT NULL,
    solution_id INTEGER REFERENCES contents(id));
CREATE INDEX questions_by_exam ON questions(exam_id, position);
CREATE TABLE attempts (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    exam_id INTEGER NOT NULL REFERENCES exams(id),
    joined_at TEXT NOT NULL,
    finished_at TEXT,
    correct INTEGER,
    wrong INTEGER,
    empty INTEGER,
    net REAL,
    rank INTEGER,
    PRIMARY KEY (user_id, exam_id));
CREATE INDEX attempts_by_exam ON attempts(exam_id, net DESC);
CREATE TABLE temp_answers (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    exam_id INTEGER NOT NULL REFERENCES exams(id),
    question_id INTEGER NOT NULL REFERENCES questions(id),
    answer TEXT NOT NULL,
    saved_at TEXT NOT NULL,
    PRIMARY KEY (user_id, question_id));
CREATE TABLE answers (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    exam_id INTEGER NOT NULL REFERENCES exams(id),
    question_id INTEGER NOT NULL REFERENCES questions(id),
    answer TEXT NOT NULL,
    PRIMARY KEY (user_id, question_id));
CREATE TABLE top_lists (
    exam_id INTEGER NOT NULL REFERENCES exams(id),
    position INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (exam_id, position));
CREATE TABLE score_systems (id INTEGER PRIMARY KEY, name TEXT NOT NULL, base REAL NOT NULL);
CREATE TABLE score_groups (
    id INTEGER PRIMARY KEY,
    system_id INTEGER NOT NULL REFERENCES score_systems(id),
    sort INTEGER NOT NULL,
    prompt TEXT NOT NULL,
    is_enabled INTEGER NOT NULL,
    info TEXT NOT NULL,
    weight REAL NOT NULL);
CREATE TABLE score_group_exams (
    group_id INTEGER NOT NULL REFERENCES score_groups(id),
    exam_id INTEGER NOT NULL REFERENCES exams(id),
    PRIMARY KEY (group_id, exam_id));
CREATE TABLE point_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    system_id INTEGER NOT NULL REFERENCES score_systems(id),
    name TEXT NOT NULL,
    cover TEXT NOT NULL,
    score_name TEXT NOT NULL,
    text1 TEXT NOT NULL,
    text2 TEXT NOT NULL,
    created_at TEXT NOT NULL);
CREATE TABLE subjects (
    id INTEGER PRIMARY KEY,
    parent_id INTEGER NOT NULL,
    sort INTEGER NOT NULL,
    nm TEXT NOT NULL,
    cover TEXT NOT NULL,
    is_folder INTEGER NOT NULL);
CREATE TABLE question_subjects (
    question_id INTEGER NOT NULL REFERENCES questions(id),
    subject_id INTEGER NOT NULL REFERENCES subjects(id),
    PRIMARY KEY (question_id, subject_id));
CREATE TABLE subject_contents (
    subject_id INTEGER NOT NULL REFERENCES subjects(id),
    content_id INTEGER NOT NULL REFERENCES contents(id),
    PRIMARY KEY (subject_id, content_id));
CREATE TABLE view_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    content_id INTEGER NOT NULL,
    os TEXT NOT NULL,
    viewed_at TEXT NOT NULL);
)SQL";

// The orders the lists page in, so a page walks an index to its LIMIT instead of sorting every row, and a
// user's open attempts, looked for on every results page.
// Made on every open: a database file from before them gets them too.
constexpr const char *kPagingIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS exams_in_list_order ON exams(sort, id);
CREATE INDEX IF NOT EXISTS attempts_by_user_joined ON attempts(user_id, joined_at DESC, exam_id);
CREATE INDEX IF NOT EXISTS open_attempts_by_user ON attempts(user_id) WHERE finished_at IS NULL;
)SQL";

} // namespace

bool createSchema(Connection &db)
{
    // Stays false if the query yields no row, which leads to the same path as a new database.
    bool exists = false;
    {
        // The inner block destroys the statement before any CREATE runs, so the read of
        // sqlite_master is finished by then. The settings table alone stands for the whole base
        // schema; the other tables are not looked for.
        auto stmt =
            db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'");
        exists = stmt.next() && stmt.int64At(0) > 0;
    }
    // Added after the first schema: made in databases of older builds too.
    const auto addLater = [&db] {
        // Failures are keyed by mail with no reference to users, so a row can exist for an address
        // nobody has registered. NOCASE makes "Ali@x" and "ali@x" share one row. An existing table
        // is left as it is, so a column added to this text would not reach databases that already
        // have the table.
        db.exec("CREATE TABLE IF NOT EXISTS login_failures ("
                "mail TEXT PRIMARY KEY COLLATE NOCASE, failures INTEGER NOT NULL, first_at TEXT NOT NULL, "
                "locked_until TEXT);"
                "CREATE INDEX IF NOT EXISTS view_log_by_day ON view_log (viewed_at, content_id);");
        // SQLite matches IF NOT EXISTS by name alone: an index redefined under its old name keeps
        // its old columns in existing files.
        db.exec(kPagingIndexes);
    };
    // A table added to kSchema reaches new databases only; existing ones get theirs through
    // addLater.
    if (!exists)
        db.exec(kSchema);
    addLater();
    // The flag was read before anything was created, so a new file gives count 0, exists false and
    // a result of true; the next call finds 1 and returns false.
    return !exists;
}

} // namespace zeq::server

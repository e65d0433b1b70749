#pragma once

#include "Database.h"

namespace zeq::server {

// Creates the tables when they do not exist yet; true when the database was empty before. Runs inside the
// caller's transaction, so that the tables and their first rows appear together or not at all.
[[nodiscard]] bool createSchema(Connection &db);

} // namespace zeq::server

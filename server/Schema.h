#pragma once

#include "Database.h"

namespace zeq::server {

// Creates the tables when they do not exist yet; true when the database was empty before.
[[nodiscard]] bool createSchema(Connection &db);

} // namespace zeq::server

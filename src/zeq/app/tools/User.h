#pragma once

#include <QString>

namespace zeq {

// Who is signed in during this run; an empty token means nobody has signed in yet.
struct User {
    static inline QString id, token, mail, password, name, phone;

    // Logout empties every field but the phone.
    static void clear()
    {
        id.clear();
        token.clear();
        mail.clear();
        password.clear();
        name.clear();
    }
};

} // namespace zeq

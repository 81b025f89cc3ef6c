#pragma once
// Server-side procedures of the administration package, run by the server module:
//
//   EXEC SYS_SETPWD @user_id='<user>',@pwd='<GetMD5 of the new password>'
//     Stores the server's salted slow hash of the MD5 text as the user's password (never the MD5
//     text). Allowed for one's own password, for the administrator, and for a user whose rights
//     row of the users module (902) has modify = "1". Answers one row (RESULT 'Y'); a refusal
//     fails the call with its reason.
//   EXEC SYS_SETPWD @user_id='<user>',@pwd='<new MD5>',@old='<old MD5>'
//     The caller's own password only, changed when the old one matches the stored hash (checked
//     and replaced in one step under the account set's lock).

namespace zarvo {
class TDmServer;
}

namespace zarvo::admin {

void registerAdminProcedures(TDmServer &server);

} // namespace zarvo::admin

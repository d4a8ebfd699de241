// Authentication helper of the HTTP client: after the server refused the login (status 401).
#pragma once

// Forgets the login record (`Global::token` and the stored "user_token") and makes "/login" the
// whole navigation stack.
void deleteTokenAndReLogin();

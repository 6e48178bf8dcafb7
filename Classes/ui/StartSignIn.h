#pragma once
// The start screen's way to the Facebook sign-in. Until the multiplayer client wires its own
// sign-in (which also signs in to the game server), this asks the platform side's sign-in class to
// run the Facebook login; the platform answers with OnFacebookLoginSuccess / OnFacebookLoginFail.
namespace StartSignIn {
void loginWithFacebook();
}

#pragma once
// The start screen's way to the Facebook sign-in: PVPUtils::pvpLoginWithFacebook, which asks the
// platform side's sign-in class to run the Facebook login (answered with OnFacebookLoginSuccess /
// OnFacebookLoginFail for the screen, OnFacebookLoginFinished for the SDK) and signs in to the game
// server with it.
namespace StartSignIn {
void loginWithFacebook();
}

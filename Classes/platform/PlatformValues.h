#pragma once
// Process-wide values that the platform side and the online services fill in.
#include <string>

// The text of the last store report (owned products, purchase, consumption or product details).
extern std::string LEVEL_FILE_PATH;
// From the Facebook sign-in report: id, display name, picture description (JSON with "url").
extern std::string FaceBookID;
extern std::string FaceBookName;
extern std::string FaceBookPic;
// The cloud query of this run has succeeded.
extern bool IS_FACEBOOK_HAS_DATA;
// Facebook sign-in failed this run.
extern bool IS_FACEBOOK_LOGIN_FAIL;

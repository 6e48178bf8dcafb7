#pragma once
// The application object the platform entry point drives.
namespace eng {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
public:
    virtual ~Application() = default;
    // Asked before the view is made.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    const GLContextAttrs& getGLContextAttrs() const { return glAttrs_; }

protected:
    void setGLContextAttrs(const GLContextAttrs& a) { glAttrs_ = a; }

private:
    GLContextAttrs glAttrs_;
};

}  // namespace eng

#pragma once
// Off-screen pictures of the scene: a node or the running scene drawn by a software renderer of
// the asked size, with the director's window size as the design area (letterboxed to fit).
#include <string>

struct SDL_Surface;

namespace eng {

class Node;

// The node drawn where it sits in the world (its ancestors' transforms apply), on a transparent
// background. A new RGBA32 surface the caller frees with SDL_FreeSurface; null on failure.
SDL_Surface* renderNodeToSurface(Node* node, int width, int height);

// The running scene drawn on opaque black and written to `path` as PNG (".png") or JPEG
// (".jpg", ".jpeg"). False, with one log line, when there is no scene, the size is not
// positive, the format is neither, or the file cannot be written.
bool saveSceneScreenshot(const std::string& path, int width, int height);

}  // namespace eng

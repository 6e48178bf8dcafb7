#pragma once
// Layout files: node trees and their timelines, as JSON text (the files keep the ".csb" names the
// game uses).
//
// File:   { "root": <node>, "timeline": <timeline> }      ("timeline" is optional; a file that is
//         just a <node> object is accepted too)
// <node>: every field is optional except "type"; unknown fields are ignored.
//   common   "type", "name", "tag", "position": [x, y], "anchor": [ax, ay], "size": [w, h],
//            "scale": s or [sx, sy], "scaleX", "scaleY", "rotation" (degrees, clockwise),
//            "opacity" (0-255), "color": [r, g, b], "visible", "zOrder", "cascadeOpacity",
//            "children": [<node>, ...]
//   widgets  "touchEnabled", "swallowTouches", "enabled", "bright"
//   types and their own fields:
//     "Node"
//     "Sprite"      "picture", "frame": [x, y, w, h] (picture pixels, origin top-left),
//                   "flipX", "flipY", "additive"
//     "ImageView"   "picture", "scale9", "capInsets": [x, y, w, h]
//     "Text"        "text", "font" (TrueType file), "fontSize", "textColor": [r, g, b(, a)],
//                   "align": "left" | "center" | "right", "bold", "size" = wrapping area,
//                   "outline": {"color": [r, g, b(, a)], "size": n},
//                   "shadow": {"color": [...], "offset": [dx, dy]}
//     "Button"      "normal", "pressed", "disabled", "scale9", "capInsets", "title",
//                   "titleColor", "titleFontSize", "titleFont", "pressedZoom": true | zoom
//     "LoadingBar"  "picture", "percent" (0-100), "direction": "left" | "right"
//     "Slider"      "bar", "progress", "ball", "ballPressed", "ballDisabled", "percent",
//                   "maxPercent"
//     "Panel" (or "Layout")  "backgroundColor": [r, g, b], "backgroundOpacity",
//                   "backgroundPicture", "backgroundScale9", "clipping"
//     "ScrollView"  panel fields, "direction": "vertical" | "horizontal" | "both" | "none",
//                   "innerSize": [w, h]
//     "ListView"    panel fields, "direction", "itemMargin",
//                   "gravity": "left" | "right" | "center"  (children become the items)
//     "ProjectNode" "file": another layout, loaded in place; the fields of this entry
//                   (name, position, ...) override its root's; "playTimeline": true plays the
//                   nested file's timeline in a loop
//     other types   registered with CSLoader::registerNodeType (e.g. "Particle")
// Pictures and fonts are resource names resolved through FileUtils.
//
// <timeline>: { "duration": frames, "tracks": [<track>, ...] }   (60 frames per second; the
//             duration defaults to the last keyframe)
// <track>:    { "node": name under the root ("" or absent = the root),
//               "property": "position" | "scale" | "rotation" | "opacity" | "color" |
//                           "visible" | "picture",
//               "frames": [ {"frame": n, "value": v}, ... ] }
//             values: position [x, y]; scale s or [sx, sy]; rotation and opacity numbers;
//             color [r, g, b]; visible true/false; picture a picture name.
//
// Example:
//   { "root": { "type": "Node", "name": "Board", "size": [400, 300], "children": [
//       { "type": "Text", "name": "Text_1", "position": [200, 200], "text": "Hello",
//         "fontSize": 28, "textColor": [255, 255, 0] },
//       { "type": "Button", "name": "Button_yes", "position": [200, 80],
//         "normal": "Pic/btn.png", "pressed": "Pic/btn_down.png", "title": "OK" } ] },
//     "timeline": { "duration": 30, "tracks": [
//       { "node": "Text_1", "property": "opacity",
//         "frames": [ {"frame": 0, "value": 0}, {"frame": 30, "value": 255} ] } ] } }
//
// Failures never crash: a missing file, text that is not JSON, or a root that is not an object
// gives a placeholder node (a magenta box) and one log line naming the file; an unknown type
// becomes a plain node (one log line) and the rest of the tree still loads; a field of the
// wrong kind is ignored with a log line naming the file and the node.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "ui/ActionTimeline.h"

namespace eng {

class Node;

class CSLoader {
public:
    // Builds the node for one entry of a layout file; the loader then applies the common
    // fields and adds the children. Return null to make the entry a plain node.
    using NodeFactory = std::function<Node*(const nlohmann::json& entry, const std::string& file)>;

    // The root node of the layout file; never null (a placeholder for a bad file).
    static Node* createNode(const std::string& path);
    // The layout file's timeline; never null (empty when the file has none or cannot be read).
    static ActionTimeline* createTimeline(const std::string& path);
    // Adds or replaces the builder for a node type word.
    static void registerNodeType(const std::string& type, NodeFactory factory);
    static bool isNodeTypeRegistered(const std::string& type);
};

}  // namespace eng

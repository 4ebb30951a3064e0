#pragma once
#include <memory>
#include <string>

#include "platform/Fields.h"

namespace engine {

// An object template read from data/templates/NAME.json (or a child of one: "NAME#Child/Path").
// Instantiating builds a fresh copy each time.
class Template {
 public:
  Template(std::string name, std::string file, std::shared_ptr<const Json> root, const Json* node,
           std::string nodePath)
      : name_(std::move(name)),
        file_(std::move(file)),
        root_(std::move(root)),
        node_(node),
        nodePath_(std::move(nodePath)) {}

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const Json& json() const { return *node_; }
  // Path of the node inside its file, for messages.
  const std::string& nodePath() const { return nodePath_; }

 private:
  std::string name_;
  std::string file_;
  std::shared_ptr<const Json> root_;  // keeps node_ alive
  const Json* node_;
  std::string nodePath_;
};

// A template named in data; an empty name reads as no template.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::shared_ptr<const Template> t) : template_(std::move(t)) {}
  const Template* get() const { return template_.get(); }
  const Template& operator*() const { return *template_; }
  const Template* operator->() const { return template_.get(); }
  explicit operator bool() const { return template_ != nullptr; }
  std::string name() const { return template_ ? template_->name() : std::string(); }

 private:
  std::shared_ptr<const Template> template_;
};

template <>
struct Codec<TemplateRef> {
  static void Read(const Json& j, TemplateRef& v, ReadContext& ctx);
};

}  // namespace engine

/*
 * Builds a rounded white box holding a text field, makes it the page's title view and returns the
 * field, so that the caller can read its text and add targets.
 */
#include "src/ride/NavigationBarTextField.h"

#include "src/common/Theme.h"

std::shared_ptr<ui::TextField> NavigationBarTextField::install(
    ui::ViewController& page, std::weak_ptr<ui::TextFieldDelegate> delegate,
    const std::string& placeholder, std::shared_ptr<ui::View> leftView) {
    auto container = ui::View::create({0, 0, page.view()->frame().width() - 60, 40});
    container->setBackgroundColor(ui::Color::white());
    container->layer().cornerRadius = 3;
    // The field fills the box with its own white background, so without clipping its square
    // corners would cover the round ones.
    container->setClipsToBounds(true);

    auto field = ui::TextField::create(container->bounds());
    field->setLeftView(std::move(leftView));
    field->setLeftViewMode(ui::TextField::ViewMode::Always);
    field->setBackgroundColor(ui::Color::white());
    field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    field->setDelegate(std::move(delegate));
    field->setPlaceholder(placeholder);
    field->setTintColor(Theme::green());
    container->addSubview(field);
    page.navigationItem().setTitleView(container);
    return field;
}

// placeholder until the widget kit lands

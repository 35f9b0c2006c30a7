// placeholder until the link lands

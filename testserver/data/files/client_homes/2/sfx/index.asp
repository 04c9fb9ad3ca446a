<html><head><title>Selfix Guide Home</title></head>
<body><h2>Welcome to Selfix Guide</h2>
<p><a href="vehicle_selection.internal">Select a vehicle</a></p>
<p><a href="auto_update.internal">Check for updates</a></p>
<p><a href="ViewManufacturersAction.Execute">Browse manufacturers</a></p>
<p><a href="news.asp">Installer news</a></p>
<img src="banner.png" alt="">
</body></html>
